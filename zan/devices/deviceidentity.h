#pragma once

#include "zan/preset/devicespecmini.h"

#include <QString>
#include <QVector>

namespace Zan {

class Device;
class TreeItem;

// The model identity of a device; {255, 0, no model ids} for a null device.
DeviceSpecMini deviceSpecMini(const Device *device);
QString fullModelId(const Device *device);
// The model id of every component; empty for a null device.
QVector<quint16> componentModelIds(const Device *device);
// Same vendor, device type and model id list; false when either is null.
bool areDevicesCompatible(const Device *a, const Device *b);

// The identity stored under an item ("vendor-id", "device-type-id", "model-id" children); the
// default identity for a null item.
DeviceSpecMini deviceSpecMiniFromItem(const TreeItem *item);
void setDeviceSpecMiniOnItem(const DeviceSpecMini &spec, TreeItem *item);

} // namespace Zan
