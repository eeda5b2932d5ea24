#pragma once

#include "zan/device/jsonobjwithpath.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/tibaddr.h"

#include <QHash>
#include <QPair>
#include <QVector>

#include <optional>

namespace Zan {

class TIAddr;

// The model configuration: value limits of preset addresses per preset type and vendor or device
// model, and the converter levels and amplifier channels of device models. Filled from
// "model_config.json"; lookups answer nothing rather than failing.
class ModelConfigRepo
{
public:
    using Interval = QPair<double, double>; // minimum, maximum
    using LimitList = QVector<QPair<TIBAddr, Interval>>;

    struct PresetLimits
    {
        QHash<VendorId, LimitList> vendorLimits;
        QHash<DeviceSpecMini, LimitList> modelLimits;
    };

    struct AmpChannel
    {
        double extGainDb = 0.0;
        double dacOutDbu = 0.0;
    };

    struct HwParams
    {
        double adcInDbu = 0.0;
        QHash<int, QVector<AmpChannel>> amps; // by amplifier number
    };

    using LimitsRepo = QHash<PresetTypeId, PresetLimits>;
    using HwParamsRepo = QHash<DeviceSpecMini, HwParams>;

    ModelConfigRepo() = default;

    // Adds the file's limits, then its hardware parameters; entries of a later file replace those
    // with the same key. Throws the typed JSON errors naming the offending member; what was added
    // before a failing section stays.
    void addModelInfoFromFile(const QString &path);

    std::optional<Interval> limits(PresetTypeId presetType, const DeviceSpecMini &spec, const TIAddr &address) const;
    std::optional<double> adcIn_dBu(const DeviceSpecMini &spec) const;
    std::optional<AmpChannel> ampChannel(const DeviceSpecMini &spec, int amp, int channel) const;
    // The device models with hardware parameters, ordered by their full model id.
    QVector<DeviceSpecMini> models() const;

    static LimitsRepo buildLimitsRepoFromJson(const QVector<JsonObjWithPath> &presetLimits);
    static LimitList buildLimitsFromJson(const JsonObjWithPath &limits);
    static HwParamsRepo buildHwParamsRepoFromJson(const QVector<JsonObjWithPath> &hardwareParams);
    static QHash<int, QVector<AmpChannel>> parseAmps(const JsonObjWithPath &hardwareParams);
    static QVector<AmpChannel> parseAmpChannels(const QVector<JsonObjWithPath> &channels);

private:
    LimitsRepo m_limits;
    HwParamsRepo m_hwParams;
};

} // namespace Zan
