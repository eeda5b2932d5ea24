#pragma once

#include <QList>

namespace Zan {

class DPreset;
class DeviceData;

// Prepares presets for one kind of device before their binary conversion, and merges the presets
// read back from such a device into the program's form.
class AbstractPresetPreprocessor
{
public:
    virtual ~AbstractPresetPreprocessor();

    // New presets, one per binary image the device stores, owned by the caller; an empty list
    // means the preset is stored unchanged.
    virtual QList<DPreset *> process(const DPreset *preset, const DeviceData &deviceData) const = 0;
    // One preset merged from the parts; it may be one of the parts themselves.
    virtual DPreset *unprocess(const QList<DPreset *> &presets, const DeviceData &deviceData) const = 0;
};

} // namespace Zan
