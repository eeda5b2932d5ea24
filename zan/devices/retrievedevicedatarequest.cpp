#include "zan/devices/retrievedevicedatarequest.h"

#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/devices/tv2flags.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

namespace Zan {

namespace {
constexpr int V2FlagsSize = 2;
constexpr int NameOffset = 33;

QString hexId(DeviceUniqueId id)
{
    return QStringLiteral("0x%1").arg(id.value(), 0, 16);
}

// Devices without an own unique id answer the all-ones value; it fixes nothing.
DeviceUniqueId knownUniqueId(const Device *device)
{
    const DeviceUniqueId id = device->uniqueId();
    return id == UnknownDeviceUniqueId ? DeviceUniqueId() : id;
}
} // namespace

RetrieveDeviceDataRequest::RetrieveDeviceDataRequest(Device *device)
    : BasicRequest(device->communicator())
    , m_factory(device->cmdFactories().value(0))
    , m_uniqueId(knownUniqueId(device))
{
}

RetrieveDeviceDataRequest::RetrieveDeviceDataRequest(const AbstractDeviceCommandFactory *factory,
                                                     DeviceCommunicator *communicator)
    : BasicRequest(communicator)
    , m_factory(factory)
{
}

QHostAddress RetrieveDeviceDataRequest::hostAddress() const
{
    return m_factory ? m_factory->connectionInfo().hostAddress() : QHostAddress();
}

void RetrieveDeviceDataRequest::send()
{
    if (!m_factory) {
        qCWarning(Zan::lcDevices) << "Device data request without a command factory";
        failLater(ProcessingError);
        return;
    }
    const QList<DeviceCommand> cmds = m_factory->retrieveDeviceDataCmds();
    for (const DeviceCommand &cmd : cmds)
        sendCommand(cmd);
    m_expected = cmds.size();
    finishLaterIfIdle();
}

void RetrieveDeviceDataRequest::processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data)
{
    const QByteArray payload = data.isEmpty() ? header->msgData() : data;
    const bool v2 = header->protocolVersion() == AbstractHeader::V2;
    const int recordOffset = v2 ? V2FlagsSize : 0;
    if (payload.size() < recordOffset + tDeviceData::Size) {
        qCWarning(Zan::lcDevices) << "Size of received data is too small:" << payload.size();
        fail(ProcessingError);
        return;
    }
    if (v2) {
        if (!validateFlags(tV2Flags::fromBytes(payload.left(V2FlagsSize)), {}))
            return;
        m_extensionBlocks.append(payload.mid(recordOffset + tDeviceData::Size));
    }

    const DeviceUniqueId answeringId = header->uniqueId();
    if (m_uniqueId == DeviceUniqueId()) {
        m_uniqueId = answeringId;
    } else if (answeringId != m_uniqueId) {
        qCWarning(Zan::lcDevices).noquote() << "The request sent to" << hexId(m_uniqueId) << "was answered by" << hexId(answeringId)
                             << ". Is there an IP conflict?";
        fail(ProcessingError);
        return;
    }
    if (!payload.mid(recordOffset + NameOffset, tDeviceData::NameSize).contains('\0')) {
        qCWarning(Zan::lcDevices) << "Received invalid data.";
        fail(ProcessingError);
        return;
    }
    m_records.append(tDeviceData::fromBytes(payload, recordOffset));
    if (++m_received == m_expected)
        finish();
}

} // namespace Zan
