#include "zan/devices/devicerequest.h"

#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/devicecommunicator.h"

#include <QDebug>
#include <QThread>

namespace Zan {

// A null device is one that is gone: it has no transport, and send fails the request on the next turn.
DeviceRequest::DeviceRequest(Device *device)
    : BasicRequest(device ? device->communicator() : nullptr)
    , m_device(device)
{
}

void DeviceRequest::send()
{
    m_sentCmdCount = 0;
    if (!m_device) {
        qCWarning(Zan::lcDevices) << "Request for a device that is gone";
        failLater(ProcessingError);
        return;
    }
    for (const AbstractDeviceCommandFactory *factory : m_device->cmdFactories()) {
        const QList<DeviceCommand> cmds = buildCommands(factory);
        for (DeviceCommand cmd : cmds) {
            if (!m_localAddress.isNull())
                cmd.localAddress = m_localAddress;
            sendCommand(cmd);
        }
        m_sentCmdCount += cmds.size();
    }
    finishLaterIfIdle();
}

void DeviceRequest::retainLocalIp()
{
    if (!m_device)
        return;
    const QHostAddress host = m_device->contactData().hostAddress();
    DeviceCommunicator *c = m_device->communicator();
    if (host.isNull() || !c) {
        qCDebug(Zan::lcDevices) << "No IP to retain.";
        return;
    }
    const auto type = c->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
    QHostAddress local;
    if (!QMetaObject::invokeMethod(c, "localIpForIpAddr", type, Q_RETURN_ARG(QHostAddress, local),
                                   Q_ARG(QHostAddress, host))) {
        qCDebug(Zan::lcDevices) << "No IP to retain.";
        return;
    }
    qCDebug(Zan::lcDevices) << "Fixing local ip for DeviceRequest to" << local;
    m_localAddress = local;
}

} // namespace Zan
