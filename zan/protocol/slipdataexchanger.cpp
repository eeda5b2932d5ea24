#include "zan/protocol/slipdataexchanger.h"

#include "zan/common/logging.h"
#include "zan/protocol/abstractdeprotocol.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/slipport.h"
#include "zan/protocol/slipudpport.h"
#include "zan/protocol/v2dataexchangerprotocol.h"

#include <QDebug>
#include <QTimer>

namespace Zan {

namespace {

void releasePort(SlipUdpPort *port)
{
    port->slipPort()->close();
    port->deleteLater();
}

void releaseProtocol(AbstractDEProtocol *protocol)
{
    protocol->prepareForDeletion();
    protocol->deleteLater();
}

} // namespace

SlipDataExchanger::SlipDataExchanger(QObject *parent)
    : DeviceCommunicator(parent)
{
    registerDeviceUniqueIdMetaType();
}

SlipDataExchanger::~SlipDataExchanger()
{
    // Engines hand back what they hold while the exchanger still exists.
    m_protocols.clear();
    m_ports.clear();
}

SlipUdpPort *SlipDataExchanger::createPort(const QSerialPortInfo &port)
{
    return new SlipUdpPort(port, LocalPort);
}

bool SlipDataExchanger::updatePort(const QSerialPortInfo &port)
{
    const PortKey key{port};
    m_ports.remove(key);
    SlipUdpPort *created = createPort(port);
    created->setParent(this);
    const QSharedPointer<SlipUdpPort> held(created, &releasePort);
    if (!created->slipPort()->ready())
        return false;
    connect(created, &SlipUdpPort::packetReceived, this, &SlipDataExchanger::onPacketReceived);
    m_ports.insert(key, held);
    return true;
}

void SlipDataExchanger::notifyConnectionLost(const QSerialPortInfo &port)
{
    qCDebug(Zan::lcProtocol) << "Lost connection to" << port.portName();
    const PortKey key{port};
    m_ports.remove(key);
    m_protocols.remove(key);
}

bool SlipDataExchanger::isProtocolBusyOnPort(const QSerialPortInfo &port) const
{
    const QSharedPointer<AbstractDEProtocol> protocol = m_protocols.value(PortKey{port});
    return protocol && protocol->isBusy();
}

std::optional<QSerialPortInfo> SlipDataExchanger::portOfProtocol(const AbstractDEProtocol *protocol) const
{
    for (auto it = m_protocols.cbegin(); it != m_protocols.cend(); ++it)
        if (protocol && it.value().data() == protocol)
            return it.key().info;
    return std::nullopt;
}

SlipUdpPort *SlipDataExchanger::portForProtocol(const AbstractDEProtocol *protocol) const
{
    const std::optional<QSerialPortInfo> port = portOfProtocol(protocol);
    return port ? m_ports.value(PortKey{*port}).data() : nullptr;
}

bool SlipDataExchanger::sendDataForProtocol(AbstractDEProtocol *protocol, const QByteArray &data)
{
    if (!isReadyForComm(protocol))
        return false;
    portForProtocol(protocol)->sendPacket(data, DevicePort);
    return true;
}

bool SlipDataExchanger::isReadyForComm(AbstractDEProtocol *protocol) const
{
    const SlipUdpPort *port = portForProtocol(protocol);
    return port && port->slipPort()->ready();
}

void SlipDataExchanger::notifyCmdSent(const DeviceCommand &cmd)
{
    emit cmdSent(cmd);
}

void SlipDataExchanger::notifyTimeout(const DeviceCommand &cmd)
{
    const DeviceCommand copy = cmd;
    QTimer::singleShot(0, this, [this, copy] {
        emit cmdTimedOut(copy);
        emit portBusyChanged(copy.connectionInfo.serialPort());
    });
}

void SlipDataExchanger::redetermineBestSocket(AbstractDEProtocol *, const DeviceCommand &)
{
}

void SlipDataExchanger::queueCmd(DeviceCommand cmd)
{
    const QSerialPortInfo port = cmd.connectionInfo.serialPort();
    const PortKey key{port};
    QSharedPointer<AbstractDEProtocol> protocol = m_protocols.value(key);
    if (!protocol) {
        if (!updatePort(port)) {
            qCDebug(Zan::lcProtocol) << "Unable to connect to" << port.portName();
            emit cmdTimedOut(cmd);
            return;
        }
        qCDebug(Zan::lcProtocol) << "Creating protocol for port" << port.portName();
        auto *created = new V2DataExchangerProtocol(this, this);
        created->disableConnectionTimeout();
        connect(created, &AbstractDEProtocol::cmdProgressed, this, &DeviceCommunicator::cmdProgressed);
        connect(created, &AbstractDEProtocol::receivedResponse, this, &DeviceCommunicator::receivedResponse);
        connect(created, &AbstractDEProtocol::onlineStateChanged, this, &SlipDataExchanger::onOnlineStateChanged);
        protocol.reset(created, &releaseProtocol);
        m_protocols.insert(key, protocol);
    }
    const bool busyBefore = protocol->isBusy();
    protocol->enqueue(cmd);
    if (!busyBefore)
        emit portBusyChanged(port);
}

void SlipDataExchanger::cancelCmd(DeviceCommand cmd)
{
    if (const QSharedPointer<AbstractDEProtocol> protocol = m_protocols.value(PortKey{cmd.connectionInfo.serialPort()}))
        protocol->cancelCmd(cmd);
}

void SlipDataExchanger::onPacketReceived(const QByteArray &data)
{
    const QObject *source = sender();
    std::optional<QSerialPortInfo> port;
    for (auto it = m_ports.cbegin(); it != m_ports.cend() && source; ++it)
        if (it.value().data() == source)
            port = it.key().info;
    if (!port) {
        qCCritical(Zan::lcProtocol) << "Received packet (size=" << data.size() << ") from port which shouldn't even exist.";
        return;
    }
    // Held here: an engine that drops its link while handling the packet (a new unique id) is
    // released only after it has finished, so it hands back each command once.
    const QSharedPointer<AbstractDEProtocol> protocol = m_protocols.value(PortKey{*port});
    if (!protocol) {
        qCCritical(Zan::lcProtocol) << "Received packet from port for which there is no protocol.";
        return;
    }
    if (!hasBasicHeader(data)) {
        qCDebug(Zan::lcProtocol) << "Received packet (size=" << data.size() << ") has no BasicHeader. Ignoring.";
        return;
    }
    const BasicHeader header(data);
    if (header.isFlagSet(BasicHeader::ANS) && !header.isFlagSet(BasicHeader::ERR) && !protocol->notifyActionNo(header))
        emit actionGlitch(header);
    if (!header.isFlagSet(BasicHeader::RES)) {
        emit receivedNonResponse(header);
        return;
    }
    if (header.msgType() == BasicHeader::MsgPing) {
        protocol->notifyPing(header.uniqueId());
        return;
    }
    protocol->processIncomingData(data);
    if (!protocol->isBusy())
        emit portBusyChanged(*port);
}

void SlipDataExchanger::onOnlineStateChanged(AbstractDEProtocol *protocol, DeviceUniqueId uniqueId, int, bool online)
{
    if (online)
        return;
    qCCritical(Zan::lcProtocol).noquote() << "Unexpected onlineStateChanged:" << QStringLiteral("0x%1").arg(uniqueId.value(), 0, 16);
    if (const std::optional<QSerialPortInfo> port = portOfProtocol(protocol))
        notifyConnectionLost(*port);
}

} // namespace Zan
