#include "qel/autoeq/autoeqparamfile.h"

#include "zan/common/filehelpers.h"
#include "zan/common/jsonnumbers.h"
#include "zan/common/jsonshape.h"
#include "zan/common/savefile.h"
#include "zan/filters/autoeqconfig.h"
#include "zan/filters/autoeqranges.h"

#include <cereal/archives/json.hpp>
#include <rapidjson/error/en.h>
#include <cereal/types/utility.hpp>
#include <cereal/types/vector.hpp>

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <cstring>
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

// What the archive demands of each member, told in the user's words before it is asked: the archive's
// own refusals ("rapidjson internal assertion failure: IsObject()", "provided NVP (...) not found")
// name nothing the user can find in the file.
enum class Kind { Integer, Version, Number, Flag, Object, List };

struct Member
{
    const char *name;
    Kind kind;
};

constexpr Member ConfigMembers[] = {
    {"lowCutOffFilterChar", Kind::Integer},  {"lowCutOffFreq", Kind::Number},
    {"lowCutOffOrder", Kind::Integer},       {"highCutOffFilterChar", Kind::Integer},
    {"highCutOffFreq", Kind::Number},        {"highCutOffOrder", Kind::Integer},
    {"slopeDbOctave", Kind::Number},         {"logSmoothBWOctFraction", Kind::Number},
    {"maxBoost_dB", Kind::Number},           {"nTaps", Kind::Integer},
    {"biquads", Kind::List},
};
constexpr Member BandMembers[] = {
    {"freq", Kind::Number}, {"type", Kind::Integer}, {"q", Kind::Number}, {"gain", Kind::Number}};
constexpr char VersionName[] = "cereal_class_version";

bool hasKind(const rapidjson::Value &value, Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return value.IsInt();
    case Kind::Version:
        return value.IsUint();
    case Kind::Number:
        return value.IsNumber();
    case Kind::Flag:
        return value.IsBool();
    case Kind::Object:
        return value.IsObject();
    case Kind::List:
        return value.IsArray();
    }
    return false;
}

QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return tr("a whole number");
    case Kind::Version:
        return tr("a whole number from 0 up");
    case Kind::Number:
        return tr("a number");
    case Kind::Flag:
        return tr("true or false");
    case Kind::Object:
        return tr("an object");
    case Kind::List:
        return tr("a list");
    }
    return {};
}

QString valueText(const rapidjson::Value &value)
{
    if (value.IsNull())
        return tr("null");
    if (value.IsBool())
        return value.GetBool() ? tr("true") : tr("false");
    if (value.IsObject())
        return tr("an object");
    if (value.IsArray())
        return tr("a list");
    if (value.IsString())
        return tr("text");
    if (value.IsInt64() || value.IsUint64())
        return value.IsInt64() ? QString::number(value.GetInt64()) : QString::number(value.GetUint64());
    // A whole number written with a point ("4.0") is told as written, not as the integer it equals.
    const double number = value.GetDouble();
    if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 1e15)
        return QString::number(number, 'f', 1);
    return QString::number(number, 'g', 12);
}

const rapidjson::Value *findMember(const rapidjson::Value &object, const char *name)
{
    // The first of repeated names, as the archive reads it.
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        if (member->name.IsString() && std::strcmp(member->name.GetString(), name) == 0)
            return &member->value;
    }
    return nullptr;
}

// Empty when the member is there and of its kind; where names the object ("the configuration").
QString memberRefusal(const rapidjson::Value &object, const char *name, Kind kind, const QString &where)
{
    const rapidjson::Value *value = findMember(object, name);
    if (!value)
        return tr("\"%1\" is missing from %2.").arg(QLatin1String(name), where);
    if (!hasKind(*value, kind))
        return tr("\"%1\" of %2 is %3, not %4.").arg(QLatin1String(name), where, valueText(*value), kindText(kind));
    return {};
}

QString bandRefusal(const rapidjson::Value &entry, int number)
{
    const QString where = tr("EQ band %1").arg(number);
    if (!entry.IsObject())
        return tr("%1 is %2, not an object.").arg(where, valueText(entry));
    for (const QString &refusal : {memberRefusal(entry, "first", Kind::Object, where),
                                   memberRefusal(entry, "second", Kind::Flag, where)}) {
        if (!refusal.isEmpty())
            return refusal;
    }
    const rapidjson::Value &first = *findMember(entry, "first");
    // The archive versions a record in its first occurrence only.
    if (number == 1) {
        const QString refusal = memberRefusal(first, VersionName, Kind::Version, where);
        if (!refusal.isEmpty())
            return refusal;
    }
    for (const Member &member : BandMembers) {
        const QString refusal = memberRefusal(first, member.name, member.kind, where);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

// Empty when the archive can read the document, else what in it is wrong.
QString documentRefusal(const QByteArray &json)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseNanAndInfFlag>(json.constData(),
                                                                                          std::size_t(json.size()));
    if (document.HasParseError()) {
        const int line = json.left(int(document.GetErrorOffset())).count('\n') + 1;
        return tr("The file is no JSON text (line %1): %2")
            .arg(line)
            .arg(QString::fromUtf8(rapidjson::GetParseError_En(document.GetParseError())));
    }
    if (!document.IsObject() || document.MemberCount() == 0)
        return tr("The file holds no configuration: its text is %1, not an object with one member.")
            .arg(document.IsObject() ? tr("an empty object") : valueText(document));
    const rapidjson::Value &config = document.MemberBegin()->value;
    const QString where = tr("the configuration");
    if (!config.IsObject())
        return tr("The configuration is %1, not an object.").arg(valueText(config));
    QString refusal = memberRefusal(config, VersionName, Kind::Version, where);
    for (const Member &member : ConfigMembers) {
        if (refusal.isEmpty())
            refusal = memberRefusal(config, member.name, member.kind, where);
    }
    if (!refusal.isEmpty())
        return refusal;
    const rapidjson::Value &bands = *findMember(config, "biquads");
    // More bands than a subsystem holds are refused without looking at them.
    if (bands.Size() > unsigned(AutoEqParamFile::MaxBands))
        return tr("There are %1 EQ bands: a subsystem holds at most %2.").arg(bands.Size()).arg(AutoEqParamFile::MaxBands);
    for (rapidjson::SizeType i = 0; i < bands.Size(); ++i) {
        const QString band = bandRefusal(bands[i], int(i) + 1);
        if (!band.isEmpty())
            return band;
    }
    return {};
}

// UTF-8 byte-order marks, which editors put before the text and the parser does not expect. Every one
// goes: the check's parser passed over a second one the archive's stream then choked on ("rapidjson
// internal assertion failure: IsObject()").
QByteArray withoutByteOrderMarks(QByteArray json)
{
    static const QByteArray mark("\xEF\xBB\xBF");
    while (json.startsWith(mark))
        json.remove(0, mark.size());
    return json;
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

Zan::AutoEqConfig fromJson(const QByteArray &text)
{
    const QByteArray json = withoutByteOrderMarks(text);
    const QString refusal = Zan::jsonShapeRefusal(json, MaxNestingDepth, Zan::JsonKeys::MayRepeat);
    if (!refusal.isEmpty())
        throw AutoEqParamFileError(refusal);
    QString numberRefusal;
    const QByteArray parsable = Zan::jsonWithReadableNumbers(json, &numberRefusal);
    if (!numberRefusal.isEmpty())
        throw AutoEqParamFileError(numberRefusal);
    const QString documentProblem = documentRefusal(parsable);
    if (!documentProblem.isEmpty())
        throw AutoEqParamFileError(documentProblem);
    ConfigRecord record;
    try {
        std::istringstream in(parsable.toStdString());
        cereal::JSONInputArchive archive(in);
        // Unnamed: the first member of the root, whatever its name.
        archive(record);
    } catch (const std::exception &e) {
        // Checked above: what is left is the archive's own fault.
        throw AutoEqParamFileError(tr("The file could not be read: %1").arg(QString::fromUtf8(e.what())));
    }
    for (const auto &band : record.bands)
        record.config.biquads.append({band.first, band.second});
    const QString problem = Zan::autoEqConfigRefusal(record.config, MaxBands);
    if (!problem.isEmpty())
        throw AutoEqParamFileError(problem);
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
