#pragma once

// The inputs a device offers and the one it has active, as the device windows list and show them.

#include "zan/common/dspenums.h"
#include "zan/common/userinputtype.h"
#include "zan/device/vendorid.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Zan {
class Device;
class DeviceData;
} // namespace Zan

namespace Qel {

// "Off", "Analog", "AES", "Dante" (translated); "?" for a value above 3.
QString nameForUserInput(Zan::UserInputType input);

// The input settings the device offers: none for a device without the amplifier modules' hardware
// features, else Analog, then AES and Dante where its feature bits (1 and 2) announce them.
QVector<Zan::UserInputType> availableInputIds(const Zan::DeviceData &data);
// The same settings by name and as integers, in the same order.
QStringList availableInputNames(const Zan::DeviceData &data);
QList<int> availableInputIdsAsInt(const Zan::DeviceData &data);

// By the device's input-select mechanism: "..." without a device; a device choosing by user input
// setting shows that setting's name ("NOT SET" before it has said); a device with input priorities
// shows its single input, "Automatic" for a fallback chain, "NOT SET" without any; a device whose
// channels each choose their input shows "Multi Channel".
QString activeInputNameForDevice(const Zan::Device *device);

// The hardware input types the device supports, in the order of Zan::Inputtype: those of its type's
// amplifier characteristic, less those whose input feature bit (hwFeatureFlagInfo) is clear. None for
// a type without a feature table.
QVector<Zan::Inputtype> supportedInputTypes(const Zan::DeviceData &data);

// Whether analog and AES inputs share one switch: device type 273 with hardware feature bit 0x10.
bool usesAnalogAesSwitch(const Zan::DeviceData &data);

// Whether a preset of this device type can feed its outputs from inputs the device lacks: false for the
// types whose input assignment is fixed by their structure.
bool inputMisconfigurationPossible(Zan::DeviceTypeId deviceTypeId);

} // namespace Qel
