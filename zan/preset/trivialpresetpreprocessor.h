#pragma once

#include "zan/preset/abstractpresetpreprocessor.h"

namespace Zan {

// The preprocessor of devices that store a preset as one image: nothing to split, nothing to merge.
class TrivialPresetPreprocessor : public AbstractPresetPreprocessor
{
public:
    QList<DPreset *> process(const DPreset *preset, const DeviceData &deviceData) const override;
    // The only part; any other number of parts throws PresetUnprocessingError.
    DPreset *unprocess(const QList<DPreset *> &presets, const DeviceData &deviceData) const override;
};

} // namespace Zan
