#pragma once

#include "zan/preset/presetcontext.h"

namespace Zan {
class ModelConfigRepo;
} // namespace Zan

namespace Qel {

// The context of a device's own preset: the device type, the input converter level and, per
// amplifier channel, the external gain and converter output level, all from the device's identity
// and the model configuration. Answers:
//   /context/device-type-id                          int
//   /context/adc-in-dbu                              double, when the model configuration knows it
//   /context/amp-ref[a]/amp-channel[c]/extgain       double, likewise
//   /context/amp-ref[a]/amp-channel[c]/dac-out-dbu   double, likewise
class GlobalPresetContext : public Zan::PresetContext
{
    Q_OBJECT

public:
    explicit GlobalPresetContext(const Zan::ModelConfigRepo *modelConfig, QObject *parent = nullptr);
    ~GlobalPresetContext() override;

    // Tells every value when the identity changed.
    void setDeviceSpecMini(const Zan::DeviceSpecMini &spec);

    QVariant readValue(const Zan::TIAddr &address) const override;
    bool hasAddress(const Zan::TIAddr &address) const override;
    Zan::DeviceSpecMini deviceSpecMini() const override { return m_spec; }

private:
    const Zan::ModelConfigRepo *m_modelConfig;
    Zan::DeviceSpecMini m_spec;
};

} // namespace Qel
