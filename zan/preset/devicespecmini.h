#pragma once

#include "zan/device/vendorid.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace Zan {

class DeviceData;
class DeviceDataExtension;

// The identity of a device model: vendor, device family and the model id of each component.
// {255, 0, no model ids} is the identity of an unknown device.
struct DeviceSpecMini
{
    VendorId vendorId = VendorId(255);
    DeviceTypeId deviceTypeId{};
    QVector<quint16> modelIds;

    // The first model id, 0xFFFF without one.
    quint16 modelId() const;
    // "0xvv:tttt:mmmm" of the first model id (0 for configurable systems, type 256 and up);
    // "0x??:????:????" without a model id.
    QString fullModelId() const;
    // buildFullModelId of every model id in turn.
    QStringList fullModelIds() const;
};

bool operator==(const DeviceSpecMini &a, const DeviceSpecMini &b);
inline bool operator!=(const DeviceSpecMini &a, const DeviceSpecMini &b) { return !(a == b); }
uint qHash(const DeviceSpecMini &spec, uint seed = 0) noexcept;

// "0x%1:%2:%3": vendor as 2, device type and model as 4 lower-case hexadecimal digits.
QString buildFullModelId(VendorId vendorId, DeviceTypeId deviceTypeId, quint16 modelId);

DeviceSpecMini deviceSpecMini(const DeviceData &data, const DeviceDataExtension &extension);
// One model id per extension block; empty for a configurable system whose blocks fall short of the
// components it claims.
QVector<quint16> componentModelIds(const DeviceData &data, const DeviceDataExtension &extension);
// From the model-identity record of a component's block: 0xFFFF / a null string without one.
quint16 modelId(const DeviceDataExtension &extension, int component);
QString modelName(const DeviceDataExtension &extension, int component);
// The model name in a model-identity record (its tag byte first): Latin-1 from byte 2, at most 24
// characters, up to the first NUL; only the bytes the record holds are read.
QString modelNameFromRecord(const QByteArray &record);
// The model name, with " (xN)" for N identical components; empty when the components differ.
QString modelNameMulti(const DeviceDataExtension &extension);

} // namespace Zan
