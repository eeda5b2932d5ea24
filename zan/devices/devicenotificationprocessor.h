#pragma once

#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"

#include <QByteArray>

namespace Zan {

// Applies a device's device-data notification (message type 2) to what the program knows of the
// device. The device family decides what such a notification carries, so the directly connected
// device hands it to the processor it was given.
class DeviceNotificationProcessor
{
public:
    virtual ~DeviceNotificationProcessor() = default;

    // Updates data and extension in place; false when the notification was not applied at all.
    virtual bool applyDeviceDataNotification(const QByteArray &payload, DeviceData &data,
                                             DeviceDataExtension &extension) const = 0;
};

} // namespace Zan
