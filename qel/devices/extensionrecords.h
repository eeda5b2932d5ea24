#pragma once

// Reading, replacing and building the records of a device-data extension block. Reader, presence test
// and replacer all take the same record of a tag: the last complete one in the component's block, so a
// replacement followed by a read gives the new value back.

#include "zan/device/devicetypeid.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Zan {
class DeviceDataExtension;
}

namespace Qel {

// The record of that tag in the component's block, copied into a zeroed buffer of recordSize bytes
// (long records are cut); all zeros when there is none or the component does not exist.
QByteArray readExtensionRecord(const Zan::DeviceDataExtension &extension, int component, quint8 tag,
                               int recordSize);
// Whether the component's block holds a complete record of that tag.
bool hasExtensionRecord(const Zan::DeviceDataExtension &extension, int component, quint8 tag);
// Overwrites the record of that tag in the component's block with record (made recordSize bytes long,
// its tag and length bytes set to the kind's). Throws Zan::ExtensionReplaceFailed ("size mismatch",
// "current value incomplete", "not available") and then leaves the extension unchanged.
void replaceExtensionRecord(Zan::DeviceDataExtension &extension, int component, quint8 tag, int recordSize,
                            const QByteArray &record);

// The 50-byte model identity record (tag 4); the low 16 bits of modelId are stored.
QByteArray buildModelIdentBlock(const QString &modelName, int modelId, std::optional<quint16> shortVendorSerial,
                                const QString &serialText);

// The 18-byte identity record (tag 2): hardware feature bits, device type id, serial number and vendor id.
QByteArray buildIdentityBlock(quint32 hardwareFeatures, Zan::DeviceTypeId deviceTypeId, quint16 serial, quint8 vendorId);

// The 14-byte lock-flags record (tag 10): the flags byte, three zero bytes and the first 8 bytes of
// pinDigest (zeros where it is shorter, as when no PIN is set).
QByteArray buildLockFlagsBlock(quint8 flags, const QByteArray &pinDigest = QByteArray());

void replaceExtensionInput(Zan::DeviceDataExtension &extension, const QByteArray &record, int component);
void replaceExtensionMasterGain(Zan::DeviceDataExtension &extension, const QByteArray &record, int component);
void replaceModelIdentBlock(Zan::DeviceDataExtension &extension, const QByteArray &record, int component);
void replaceResourceStateBlock(Zan::DeviceDataExtension &extension, const QByteArray &record, int component);
void replaceInputSelectPlusBlock(Zan::DeviceDataExtension &extension, const QByteArray &record, int component);

// Tag 1 (4 bytes), tag 3 (6 bytes) and tag 10 (14 bytes) of a component; zeros when missing.
QByteArray readInputSelectionTlv(const Zan::DeviceDataExtension &extension, int component);
QByteArray readMasterGainBlock(const Zan::DeviceDataExtension &extension, int component);
QByteArray readLockStateBlock(const Zan::DeviceDataExtension &extension, int component);

} // namespace Qel
