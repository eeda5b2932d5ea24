#pragma once

#include "zan/devices/basicrequest.h"

#include <QHostAddress>
#include <QPointer>

namespace Zan {

class AbstractDeviceCommandFactory;
class Device;

// A request bound to one device: send asks the subclass for the commands of each command factory of
// the device (one per device, or one per member of a group) and queues them in factory order.
class DeviceRequest : public BasicRequest
{
    Q_OBJECT
public:
    explicit DeviceRequest(Device *device);

    // Null once the device is gone.
    Device *device() const { return m_device.data(); }
    QHostAddress localAddress() const { return m_localAddress; }
    // Commands queued by the last send; subclasses compare their answer count with it.
    int sentCommandCount() const { return m_sentCmdCount; }

    // Pins the local address the device is reached through now, for requests during which the
    // best route may change (a bootloader switch). Devices without a host address keep none.
    void retainLocalIp();

public slots:
    void send() override;

protected:
    virtual QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const = 0;

private:
    QPointer<Device> m_device;
    QHostAddress m_localAddress;
    int m_sentCmdCount = 0;
};

} // namespace Zan
