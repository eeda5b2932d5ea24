#include "qel/autoeq/autoeqparamfile.h"

#include "zan/common/jsonshape.h"
#include "zan/common/savefile.h"
#include "zan/filters/autoeqconfig.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/utility.hpp>
#include <cereal/types/vector.hpp>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

namespace {

// Numbers from 10^309 up are beyond a double (and the reader refuses values that are not finite).
constexpr qint64 MaxDecimalOrder = 309;

bool isDigit(const QByteArray &text, int at)
{
    return at < text.size() && text.at(at) >= '0' && text.at(at) <= '9';
}

// Where the digits from at end.
int digitsEnd(const QByteArray &text, int at)
{
    while (isDigit(text, at))
        ++at;
    return at;
}

// The text with every zero that carries a fraction or an exponent written "0.0" ("-0.0"): the same
// value and the same kind of number. The full-precision number parser of rapidjson 1.1.0, which cereal
// uses, takes a zero beyond its fast path ("0.000…" with more than 22 places, "0e-30") through
// clz(0), undefined behaviour that reads such a zero as some other number (-7.6e-270 in one build).
// A number from 10^309 up throws AutoEqParamFileError: the same parser reads its table of powers of
// ten beyond the end for it. A number is taken as the parser takes it, the longest prefix in JSON's
// number grammar, whatever follows; strings are passed over.
QByteArray withPlainZeros(const QByteArray &json)
{
    QByteArray out;
    out.reserve(json.size());
    int at = 0;
    while (at < json.size()) {
        const char c = json.at(at);
        if (c == '"') {
            int end = at + 1;
            while (end < json.size() && json.at(end) != '"')
                end += json.at(end) == '\\' ? 2 : 1;
            end = std::min<int>(end + 1, json.size());
            out += json.mid(at, end - at);
            at = end;
            continue;
        }
        const bool negative = c == '-';
        const int integer = at + (negative ? 1 : 0);
        if (!isDigit(json, integer)) {
            out += c;
            ++at;
            continue;
        }
        // "0" alone, or digits that start with 1 to 9; then ".digits" and "e[+-]digits" when complete.
        int end = json.at(integer) == '0' ? integer + 1 : digitsEnd(json, integer);
        bool zero = json.at(integer) == '0';
        bool plain = true;
        // The power of ten of the first significant digit, plus one; bounded, as is the exponent.
        qint64 order = zero ? 0 : end - integer;
        if (end < json.size() && json.at(end) == '.' && isDigit(json, end + 1)) {
            const int fractionEnd = digitsEnd(json, end + 1);
            const char *fraction = json.constData() + end + 1;
            const char *significant = std::find_if(fraction, json.constData() + fractionEnd, [](char d) { return d != '0'; });
            if (zero && significant != json.constData() + fractionEnd)
                order = -(significant - fraction);
            zero = zero && significant == json.constData() + fractionEnd;
            plain = false;
            end = fractionEnd;
        }
        if (end < json.size() && (json.at(end) == 'e' || json.at(end) == 'E')) {
            const int sign = end + 1 < json.size() && (json.at(end + 1) == '+' || json.at(end + 1) == '-') ? 1 : 0;
            if (isDigit(json, end + 1 + sign)) {
                const int exponentEnd = digitsEnd(json, end + 1 + sign);
                const qint64 exponent = std::min<qint64>(json.mid(end + 1 + sign, std::min(exponentEnd - end - 1 - sign, 8)).toLongLong(), 99999999);
                order += json.at(end + 1) == '-' ? -exponent : exponent;
                end = exponentEnd;
                plain = false;
            }
        }
        // Beyond the doubles, the parser's table of powers of ten is read past its end.
        if (!zero && order > MaxDecimalOrder)
            throw AutoEqParamFileError(QStringLiteral("a number beyond the range of a double: %1").arg(QString::fromLatin1(json.mid(at, std::min(end - at, 24)))));
        // "0e0e66" is no JSON, but its zero written "0.0" would join what follows into "0.0e66": a
        // valid number again, and one beyond the fast path.
        if (zero && !plain && end < json.size() && (json.at(end) == 'e' || json.at(end) == 'E'))
            throw AutoEqParamFileError(QStringLiteral("a malformed number: %1").arg(QString::fromLatin1(json.mid(at, std::min(end - at + 1, 24)))));
        out += zero && !plain ? QByteArray(negative ? "-0.0" : "0.0") : json.mid(at, end - at);
        at = end;
    }
    return out;
}

} // namespace

Zan::AutoEqConfig fromJson(const QByteArray &json)
{
    const QString refusal = Zan::jsonShapeRefusal(json, MaxNestingDepth, Zan::JsonKeys::MayRepeat);
    if (!refusal.isEmpty())
        throw AutoEqParamFileError(refusal);
    const QByteArray parsable = withPlainZeros(json);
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AutoEqParamFileError(file.errorString());
    if (file.size() > MaxFileBytes)
        throw AutoEqParamFileError(tr("larger than %1 bytes").arg(MaxFileBytes));
    // Read one byte past the bound: a file that grew since its size was asked is refused too.
    const QByteArray json = file.read(MaxFileBytes + 1);
    if (json.size() > MaxFileBytes)
        throw AutoEqParamFileError(tr("larger than %1 bytes").arg(MaxFileBytes));
    return fromJson(json);
}

} // namespace AutoEqParamFile
} // namespace Qel
