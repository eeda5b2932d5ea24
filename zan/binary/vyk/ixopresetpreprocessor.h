#pragma once

#include "zan/preset/trivialpresetpreprocessor.h"

namespace Zan {
class DeviceConfigRepo;
}

namespace Ixo {

// Prepares a preset for an Ixo device: optionally reverses the order of its outputs (generic flag
// bit 0 of the device) and cuts it into parts of exactly 8 outputs, one per DSP component. Joining
// parts read back is not supported beyond a single part (the trivial preprocessor's unprocess).
class PresetPreprocessor : public Zan::TrivialPresetPreprocessor
{
public:
    static constexpr int OutputsPerPart = 8;

    explicit PresetPreprocessor(const Zan::DeviceConfigRepo *repository);

    // New presets owned by the caller; empty: convert unchanged. Throws PresetIncompatible when the
    // preset has more outputs than the device's components together hold.
    QList<Zan::DPreset *> process(const Zan::DPreset *preset, const Zan::DeviceData &deviceData) const override;
    // The last output becomes the first.
    void flipOutputs(Zan::DPreset *preset) const;
    // nComponents parts of 8 outputs each, owned by the caller: part p holds outputs 8p to 8p + 7,
    // renumbered 1 to 8, and muted default outputs where the preset has none. Outputs past the last
    // part belong to no part.
    QList<Zan::DPreset *> split(const Zan::DPreset *preset, int nComponents) const;

private:
    const Zan::DeviceConfigRepo *m_repository;
};

} // namespace Ixo
