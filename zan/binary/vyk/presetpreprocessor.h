#pragma once

#include "zan/preset/abstractpresetpreprocessor.h"

namespace Zan {
class DeviceConfigRepo;
}

namespace VykBin {

// Cuts a preset covering every output of a device with several DSP components into one part per
// component (the division comes from /context/out-division) and joins parts read back into one.
class PresetPreprocessor : public Zan::AbstractPresetPreprocessor
{
public:
    explicit PresetPreprocessor(const Zan::DeviceConfigRepo *repository);

    // Throws PresetIncompatible when the division has not one entry per component of the device.
    QList<Zan::DPreset *> process(const Zan::DPreset *preset, const Zan::DeviceData &deviceData) const override;
    // Throws PresetUnprocessingError for no parts or parts carrying a wrong component index.
    Zan::DPreset *unprocess(const QList<Zan::DPreset *> &presets, const Zan::DeviceData &deviceData) const override;

    // The parts, owned by the caller; throws ChildNotFoundError when the division asks for more outputs
    // than the preset has (nothing is leaked).
    QList<Zan::DPreset *> split(const Zan::DPreset *preset) const;

private:
    const Zan::DeviceConfigRepo *m_repository;
};

} // namespace VykBin
