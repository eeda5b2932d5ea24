/*
 * Loads per-device limits and hardware parameters from JSON files into two hashes and answers
 * lookups from them. addModelInfoFromFile runs the static build functions, which turn one JSON
 * section into a local repository and throw on malformed entries, and then moves on to the members
 * only with a finished section. Limits are kept as ordered lists of address pattern and interval,
 * so a lookup scans for the first pattern that contains the address. The lookups are const and
 * answer std::nullopt for whatever has not been loaded.
 */
#include "zan/preset/modelconfigrepo.h"

#include "zan/common/exception.h"
#include "zan/preset/tiaddr.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace Zan {

namespace {

// The range is checked on the int, before the cast: 65535 passes, while 65536 would otherwise wrap
// to 0 and name another model.
quint16 parseModelId(const JsonObjWithPath &object)
{
    const QString key = QStringLiteral("mid");
    const int mid = object.parseInt(key);
    if (mid < 0 || mid > 0xFFFF)
        throw ConfigurationErrorJP(object.path().cd(key).toString(),
                                   QStringLiteral("Value %1 outside allowed range.").arg(mid));
    return quint16(mid);
}

DeviceSpecMini modelIdentity(const JsonObjWithPath &object)
{
    const VendorId vid = object.parseVid(QStringLiteral("vid"));
    const DeviceTypeId dti = object.parseDti(QStringLiteral("dti"));
    return DeviceSpecMini{vid, dti, {parseModelId(object)}};
}

// The list is scanned in order and the first containing pattern wins, even if a later one is
// narrower. A null list, as find returns for a missing key, counts as no match.
std::optional<ModelConfigRepo::Interval> firstMatch(const ModelConfigRepo::LimitList *list, const TIAddr &address)
{
    if (!list)
        return std::nullopt;
    for (const auto &limit : *list) {
        if (limit.first.contains(address))
            return limit.second;
    }
    return std::nullopt;
}

// Returns a pointer into the hash, or null for a missing key, so lookups can be chained without
// copying the value. The pointer holds only until the hash is modified.
template <typename Hash, typename Key>
const typename Hash::mapped_type *find(const Hash &hash, const Key &key)
{
    const auto it = hash.constFind(key);
    return it == hash.constEnd() ? nullptr : &it.value();
}

} // namespace

void ModelConfigRepo::addModelInfoFromFile(const QString &path)
{
    const JsonObjWithPath root = JsonObjWithPath::fromFile(path);

    const LimitsRepo limits =
        buildLimitsRepoFromJson(root.parseArray(QStringLiteral("preset_limits")).asObjVector());
    // The key is the preset type alone, so a type that is already loaded has its vendor and model
    // lists replaced together, not merged.
    for (auto it = limits.cbegin(); it != limits.cend(); ++it)
        m_limits.insert(it.key(), it.value());

    const HwParamsRepo hwParams =
        buildHwParamsRepoFromJson(root.parseArray(QStringLiteral("hardware_params")).asObjVector());
    for (auto it = hwParams.cbegin(); it != hwParams.cend(); ++it)
        m_hwParams.insert(it.key(), it.value());
}

QVector<DeviceSpecMini> ModelConfigRepo::models() const
{
    QVector<DeviceSpecMini> result;
    for (auto it = m_hwParams.cbegin(); it != m_hwParams.cend(); ++it)
        result.append(it.key());
    std::sort(result.begin(), result.end(), [](const DeviceSpecMini &a, const DeviceSpecMini &b) {
        return a.fullModelId() < b.fullModelId();
    });
    return result;
}

std::optional<ModelConfigRepo::Interval> ModelConfigRepo::limits(PresetTypeId presetType, const DeviceSpecMini &spec,
                                                                const TIAddr &address) const
{
    const PresetLimits *presetLimits = find(m_limits, presetType);
    if (!presetLimits)
        return std::nullopt;
    // Model limits take precedence address by address: when the model has a list but none of its
    // patterns contains the address, the vendor's list is still asked.
    if (const std::optional<Interval> model = firstMatch(find(presetLimits->modelLimits, spec), address))
        return model;
    return firstMatch(find(presetLimits->vendorLimits, spec.vendorId), address);
}

std::optional<double> ModelConfigRepo::adcIn_dBu(const DeviceSpecMini &spec) const
{
    const HwParams *params = find(m_hwParams, spec);
    return params ? std::optional<double>(params->adcInDbu) : std::nullopt;
}

std::optional<ModelConfigRepo::AmpChannel> ModelConfigRepo::ampChannel(const DeviceSpecMini &spec, int amp,
                                                                       int channel) const
{
    const HwParams *params = find(m_hwParams, spec);
    const QVector<AmpChannel> *channels = params ? find(params->amps, amp) : nullptr;
    // amp is a hash key, while channel is a zero-based index: with two channels, 0 and 1 give an
    // answer and 2 or -1 gives none.
    if (!channels || channel < 0 || channel >= channels->size())
        return std::nullopt;
    return channels->at(channel);
}

ModelConfigRepo::LimitsRepo ModelConfigRepo::buildLimitsRepoFromJson(const QVector<JsonObjWithPath> &presetLimits)
{
    LimitsRepo repo;
    for (const JsonObjWithPath &object : presetLimits) {
        const PresetTypeId pti = object.parsePti(QStringLiteral("pti"));
        const VendorId vid = object.parseVid(QStringLiteral("vid"));
        const LimitList list = buildLimitsFromJson(object.parseObject(QStringLiteral("limits")));
        // operator[] creates the entry on first use, so several objects with the same preset type
        // gather in one PresetLimits.
        PresetLimits &target = repo[pti];
        // Either key makes this a model entry; modelIdentity then reads both, so a lone one is not
        // taken for a vendor entry.
        if (object.object().contains(QStringLiteral("dti")) || object.object().contains(QStringLiteral("mid")))
            target.modelLimits.insert(modelIdentity(object), list);
        else
            target.vendorLimits.insert(vid, list);
    }
    return repo;
}

ModelConfigRepo::LimitList ModelConfigRepo::buildLimitsFromJson(const JsonObjWithPath &limits)
{
    const QString location = QStringLiteral("limits");
    LimitList list;
    const QJsonObject &object = limits.object();
    // QJsonObject iterates its keys in ascending order.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const TIBAddr pattern = TIBAddr::fromString(it.key());
        const QJsonArray interval = it.value().toArray();
        // toArray gives an empty array for a value of another type, so calling it ahead of the
        // isArray test is harmless.
        if (!it.value().isArray() || interval.size() != 2)
            throw ConfigurationError(location, QStringLiteral("Expecting an interval"));
        const double minimum = interval.at(0).toDouble();
        const double maximum = interval.at(1).toDouble();
        if (minimum > maximum)
            throw ConfigurationError(location, QStringLiteral("Must be in ascending order"));
        // The list keeps the key order of the object, not that of the file, and this order decides
        // which of several overlapping patterns firstMatch finds.
        list.append(qMakePair(pattern, Interval(minimum, maximum)));
    }
    return list;
}

ModelConfigRepo::HwParamsRepo ModelConfigRepo::buildHwParamsRepoFromJson(const QVector<JsonObjWithPath> &hardwareParams)
{
    HwParamsRepo repo;
    for (const JsonObjWithPath &object : hardwareParams) {
        const DeviceSpecMini spec = modelIdentity(object);
        HwParams params;
        params.adcInDbu = object.parseDouble(QStringLiteral("adc_in_dbu"));
        params.amps = parseAmps(object);
        repo.insert(spec, params);
    }
    return repo;
}

QHash<int, QVector<ModelConfigRepo::AmpChannel>> ModelConfigRepo::parseAmps(const JsonObjWithPath &hardwareParams)
{
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
    const QString key = QStringLiteral("amps");
    QHash<int, QVector<AmpChannel>> amps;
    if (!hardwareParams.object().contains(key))
        return amps;
    const JsonObjWithPath ampsObject = hardwareParams.parseObject(key);
    for (const QString &member : ampsObject.object().keys()) {
        if (!member.startsWith(QLatin1Char('#')))
            continue;
        bool ok = false;
        const QString number = member.mid(1);
        const int amp = number.toInt(&ok, 10);
        // toInt also accepts a plus sign, which the pattern rejects: "#+1" throws, while "#-1"
        // gives amplifier -1.
        if (!ok || !decimal.match(number).hasMatch())
            throw ConfigurationErrorJP(ampsObject.path().toString(),
                                       QStringLiteral("Keys must be numeric if starting with '#'"));
        // Different spellings can give one number: "#01" and "#1" both mean 1, and since keys() is
        // sorted, the channels of "#1" replace the others.
        amps.insert(amp, parseAmpChannels(ampsObject.parseArray(member).asObjVector()));
    }
    return amps;
}

QVector<ModelConfigRepo::AmpChannel> ModelConfigRepo::parseAmpChannels(const QVector<JsonObjWithPath> &channels)
{
    QVector<AmpChannel> result;
    result.reserve(channels.size());
    for (const JsonObjWithPath &channel : channels)
        result.append(AmpChannel{channel.parseDouble(QStringLiteral("extgain_db")),
                                 channel.parseDouble(QStringLiteral("dac_out_dbu"))});
    return result;
}

} // namespace Zan
