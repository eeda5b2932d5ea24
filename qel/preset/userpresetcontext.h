#pragma once

#include "zan/preset/presetcontext.h"

#include <memory>

namespace Zan {
class DPreset;
}

namespace Qel {

// The context of a user preset: owns the factory preset the user preset patches and shows it under
// the context address "base-preset" (a Zan::DPreset pointer, null while none is set); the addresses
// below it are the base preset's own, so /context/base-preset/device/name is the base preset's name.
class UserPresetContext : public Zan::PresetContext
{
    Q_OBJECT

public:
    // The context tag under which the base preset is found: /context/base-preset.
    static const Zan::Tag &BasePreset;

    explicit UserPresetContext(QObject *parent = nullptr);
    ~UserPresetContext() override;

    void setBasePreset(std::unique_ptr<Zan::DPreset> basePreset);
    Zan::DPreset *basePreset() const { return m_basePreset.get(); }

    // The identity of the device the user preset belongs to.
    void setDeviceSpecMini(const Zan::DeviceSpecMini &spec) { m_spec = spec; }
    Zan::DeviceSpecMini deviceSpecMini() const override { return m_spec; }

    QVariant readValue(const Zan::TIAddr &address) const override;
    bool hasAddress(const Zan::TIAddr &address) const override;

    static Zan::TIAddr basePresetAddress();

private:
    std::unique_ptr<Zan::DPreset> m_basePreset;
    Zan::DeviceSpecMini m_spec;
};

} // namespace Qel
