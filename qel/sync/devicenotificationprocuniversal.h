#pragma once

#include "zan/devices/devicenotificationprocessor.h"

namespace Qel {

// Applies the device-data notifications of the amplifier families: an optional device record of one
// component, then the extension records it carries (input, master gain, model identity, identity,
// resource state, lock state). Holds no state between notifications.
class DeviceNotificationProcUniversal : public Zan::DeviceNotificationProcessor
{
public:
    ~DeviceNotificationProcUniversal() override;

    bool applyDeviceDataNotification(const QByteArray &payload, Zan::DeviceData &data,
                                     Zan::DeviceDataExtension &extension) const override;
    // Lets Zan::ExtensionReplaceFailed pass: the kinds after the failing one are not applied.
    void applyExtension(const Zan::DeviceDataExtension &received, Zan::DeviceData &data,
                        Zan::DeviceDataExtension &stored) const;
};

} // namespace Qel
