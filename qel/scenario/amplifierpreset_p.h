
#include "qel/scenario/fieldkeys.h"
#pragma once

// Folder-internal: what both amplifier generations do alike with their stored preset and port ids.

#include <QString>

namespace Zan {
class DPreset;
}

namespace Qel {

class DeviceObject;
class DCRUniversal;

// Builds the preset stored in the device's DspField::UserPreset (plain or encrypted XML) as a child of
// the device; a row that stores none gets the empty preset of its device type, with a warning.
// Throws ScenarioDataInconsistency when no preset results or its type does not suit the device type;
// kind names the preset in the message ("<kind> Preset <device> invalid").
Zan::DPreset *loadStoredDevicePreset(DeviceObject *device, const DCRUniversal *repository,
                                     const QString &kind = QStringLiteral("DSP"));

// The stored form of the preset under the key DspField::UserPreset.
void writeDevicePreset(DeviceObject *device, const Zan::DPreset *preset);

// An output port id split into its kind ("amp", "hwo", ...) and number; false when the number
// after the first dot is missing or no decimal integer.
bool splitOutPortId(const QString &portId, QString *kind, int *number);

} // namespace Qel
