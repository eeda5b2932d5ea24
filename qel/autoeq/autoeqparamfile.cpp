#include "qel/autoeq/autoeqparamfile.h"

#include "zan/common/filehelpers.h"
#include "zan/common/jsonnumbers.h"
#include "zan/common/jsonshape.h"
#include "zan/common/savefile.h"
#include "zan/filters/autoeqconfig.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/utility.hpp>
#include <cereal/types/vector.hpp>

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace Zan {

// The archive's keys are the record's field names; the enumerations travel as plain integers.
template <class Archive>
void save(Archive &archive, const BiquadParam &band, const std::uint32_t /*version*/)
{
    const int type = band.type;
    archive(CEREAL_NVP_("freq", band.freq), CEREAL_NVP_("type", type), CEREAL_NVP_("q", band.q),
            CEREAL_NVP_("gain", band.gain));
}

template <class Archive>
void load(Archive &archive, BiquadParam &band, const std::uint32_t /*version*/)
{
    int type = 0;
    archive(CEREAL_NVP_("freq", band.freq), CEREAL_NVP_("type", type), CEREAL_NVP_("q", band.q),
            CEREAL_NVP_("gain", band.gain));
    band.type = Eqtype(type);
}

} // namespace Zan

namespace Qel {
namespace {

using Bands = std::vector<std::pair<Zan::BiquadParam, bool>>;

// The configuration as the archive sees it: the band list as a standard vector of pairs, whose
// elements the archive writes as "first" and "second".
struct ConfigRecord
{
    Zan::AutoEqConfig config;
    Bands bands;

    template <class Archive>
    void serialize(Archive &archive, const std::uint32_t /*version*/)
    {
        Zan::AutoEqConfig &c = config;
        archive(CEREAL_NVP_("lowCutOffFilterChar", c.lowCutOffFilterChar), CEREAL_NVP_("lowCutOffFreq", c.lowCutOffFreq),
                CEREAL_NVP_("lowCutOffOrder", c.lowCutOffOrder),
                CEREAL_NVP_("highCutOffFilterChar", c.highCutOffFilterChar),
                CEREAL_NVP_("highCutOffFreq", c.highCutOffFreq), CEREAL_NVP_("highCutOffOrder", c.highCutOffOrder),
                CEREAL_NVP_("slopeDbOctave", c.slopeDbOctave),
                CEREAL_NVP_("logSmoothBWOctFraction", c.logSmoothBWOctFraction),
                CEREAL_NVP_("maxBoost_dB", c.maxBoost_dB), CEREAL_NVP_("nTaps", c.nTaps),
                CEREAL_NVP_("biquads", bands));
    }
};

QString tr(const char *text) { return QCoreApplication::translate("Qel::AutoEqParamFile", text); }

bool isCharacteristic(int value) { return value >= Zan::CharCritical && value <= Zan::CharLinkwitzRiley; }
bool isOrder(int value) { return value == 2 || value == 4 || value == 6 || value == 8; }
bool isEqType(int value) { return value >= Zan::EqLowPass6 && value <= Zan::EqAllpass12; }
bool isPositive(double value) { return std::isfinite(value) && value > 0.0; }

// Empty when a subsystem can hold the configuration, else what is wrong with it.
QString unusableValue(const ConfigRecord &record)
{
    const Zan::AutoEqConfig &c = record.config;
    if (!isCharacteristic(c.lowCutOffFilterChar) || !isCharacteristic(c.highCutOffFilterChar))
        return tr("unknown filter characteristic");
    if (!isOrder(c.lowCutOffOrder) || !isOrder(c.highCutOffOrder))
        return tr("unknown filter order");
    if (!isPositive(c.lowCutOffFreq) || !isPositive(c.highCutOffFreq) || !isPositive(c.logSmoothBWOctFraction)
        || !std::isfinite(c.slopeDbOctave) || !std::isfinite(c.maxBoost_dB))
        return tr("value out of range");
    if (record.bands.size() > std::size_t(AutoEqParamFile::MaxBands))
        return tr("more than %1 EQ bands").arg(AutoEqParamFile::MaxBands);
    for (const auto &band : record.bands) {
        const Zan::BiquadParam &b = band.first;
        if (!isEqType(b.type) || !isPositive(b.freq) || !isPositive(b.q) || !std::isfinite(b.gain))
            return tr("EQ band out of range");
    }
    return {};
}

} // namespace

namespace AutoEqParamFile {

QByteArray toJson(const Zan::AutoEqConfig &config)
{
    ConfigRecord record{config, {}};
    record.config.biquads.clear();
    for (const auto &band : config.biquads)
        record.bands.emplace_back(band.first, band.second);
    std::ostringstream out;
    {
        // The archive completes the document when it goes.
        cereal::JSONOutputArchive archive(out);
        archive(cereal::make_nvp("AutoEqConfig", record));
    }
    const std::string text = out.str();
    return QByteArray(text.data(), int(text.size()));
}

Zan::AutoEqConfig fromJson(const QByteArray &json)
{
    const QString refusal = Zan::jsonShapeRefusal(json, MaxNestingDepth, Zan::JsonKeys::MayRepeat);
    if (!refusal.isEmpty())
        throw AutoEqParamFileError(refusal);
    QString numberRefusal;
    const QByteArray parsable = Zan::jsonWithReadableNumbers(json, &numberRefusal);
    if (!numberRefusal.isEmpty())
        throw AutoEqParamFileError(numberRefusal);
    ConfigRecord record;
    try {
        std::istringstream in(parsable.toStdString());
        cereal::JSONInputArchive archive(in);
        // Unnamed: the first member of the root, whatever its name.
        archive(record);
    } catch (const std::exception &e) {
        throw AutoEqParamFileError(QString::fromUtf8(e.what()));
    }
    const QString problem = unusableValue(record);
    if (!problem.isEmpty())
        throw AutoEqParamFileError(problem);
    for (const auto &band : record.bands)
        record.config.biquads.append({band.first, band.second});
    return record.config;
}

void write(const QString &path, const Zan::AutoEqConfig &config)
{
    QByteArray json;
    try {
        json = toJson(config);
    } catch (const std::exception &e) {
        throw AutoEqParamFileError(QString::fromUtf8(e.what()));
    }
    QString error;
    if (!Zan::saveWholeFile(path, json, &error))
        throw AutoEqParamFileError(error);
}

Zan::AutoEqConfig read(const QString &path)
{
    QString error;
    const std::optional<QByteArray> json = Zan::readBoundedFile(path, MaxFileBytes, &error);
    if (!json)
        throw AutoEqParamFileError(error);
    return fromJson(*json);
}

} // namespace AutoEqParamFile
} // namespace Qel
