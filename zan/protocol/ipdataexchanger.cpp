#include "zan/protocol/ipdataexchanger.h"

#include "zan/common/logging.h"
#include "zan/protocol/abstractdeprotocol.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/dataexchangerprotocol.h"
#include "zan/protocol/tdevparheader.h"
#include "zan/protocol/v1headertype.h"
#include "zan/protocol/v2dataexchangerprotocol.h"

#include <QDebug>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

namespace Zan {

namespace {

constexpr int LoggedBytes = 20;
// Byte at which a version-1 ping answer announces the protocol version the device speaks.
constexpr int V1PingVersionOffset = 10;

void releaseProtocol(AbstractDEProtocol *protocol)
{
    protocol->prepareForDeletion();
    protocol->deleteLater();
}

const QNetworkInterface::InterfaceFlags BroadcastFlags =
    QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanBroadcast;

// Up, running, broadcast-capable and not loopback.
bool isUsableInterface(const QNetworkInterface &itf)
{
    return (itf.flags() & (BroadcastFlags | QNetworkInterface::IsLoopBack)) == BroadcastFlags;
}

} // namespace

IpDataExchanger::IpDataExchanger(const QHostAddress &interfaceAddress,
                                 AbstractHeader::ProtocolVersion defaultVersion, QObject *parent)
    : DeviceCommunicator(parent)
    , m_interfaceAddress(interfaceAddress)
    , m_defaultVersion(defaultVersion)
    , m_inputWarnings(std::chrono::minutes(1), AbstractDEProtocol::InputWarningsPerMinute)
{
    qCDebug(Zan::lcProtocol) << "New DataExchanger listening on" << m_interfaceAddress;
    m_inputWarnings.setSummaryCategory(&Zan::lcProtocol);
    registerDeviceUniqueIdMetaType();
}

IpDataExchanger::~IpDataExchanger()
{
    if (m_pollTimer)
        m_pollTimer->stop();
    for (const SocketEntry &s : qAsConst(m_sockets))
        s.socket->close();
    // Engines report their pending commands as timed out while the exchanger still exists.
    m_protocols.clear();
}

AbstractDEProtocol *IpDataExchanger::createProtocol(int version)
{
    if (version == AbstractHeader::V1)
        return new DataExchangerProtocol(this, this);
    if (version == AbstractHeader::V2)
        return new V2DataExchangerProtocol(this, this);
    return nullptr;
}

bool IpDataExchanger::isProtocolBusyForIp(const QHostAddress &ip) const
{
    const QSharedPointer<AbstractDEProtocol> protocol = m_protocols.value(ip);
    return protocol && protocol->isBusy();
}

bool IpDataExchanger::isItfIpAvailable(const QHostAddress &address)
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &itf : interfaces) {
        if ((itf.flags() & BroadcastFlags) != BroadcastFlags)
            continue;
        const QList<QNetworkAddressEntry> entries = itf.addressEntries();
        for (const QNetworkAddressEntry &e : entries)
            if (e.ip() == address)
                return true;
    }
    return false;
}

void IpDataExchanger::init()
{
    if (!m_pollTimer) {
        m_pollTimer = new QTimer(this);
        connect(m_pollTimer, &QTimer::timeout, this, &IpDataExchanger::poll);
    }
    m_pollTimer->start(m_pollIntervalMs);
    poll();
}

void IpDataExchanger::poll()
{
    updateSockets();
    broadcastPing();
}

void IpDataExchanger::stopSendingPing()
{
    if (m_pollTimer)
        m_pollTimer->stop();
}

void IpDataExchanger::setWatchlist(QList<QHostAddress> watchlist)
{
    qCDebug(Zan::lcProtocol) << "Setting IP watchlist:" << watchlist;
    m_watchlist = watchlist;
}

void IpDataExchanger::updateSockets()
{
    for (int i = m_sockets.size() - 1; i >= 0; --i) {
        QUdpSocket *socket = m_sockets.at(i).socket;
        const bool valid = socket->isValid();
        const QAbstractSocket::SocketError error = socket->error();
        if (valid && error != QAbstractSocket::NetworkError && error != QAbstractSocket::SocketAddressNotAvailableError)
            continue;
        qCDebug(Zan::lcProtocol) << "Removing socket" << socket->localAddress() << ":" << socket->localPort() << "("
                                 << m_sockets.at(i).entry.ip() << ")" << "due to" << error << ", valid:"
                                 << (valid ? "true" : "false");
        m_sockets.removeAt(i);
        socket->deleteLater();
    }

    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &itf : interfaces) {
        if (!isUsableInterface(itf))
            continue;
        const QList<QNetworkAddressEntry> entries = itf.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.broadcast().isNull())
                continue;
            const bool known = std::any_of(m_sockets.cbegin(), m_sockets.cend(),
                                           [&](const SocketEntry &s) { return s.entry == entry; });
            if (known || (!m_interfaceAddress.isNull() && m_interfaceAddress != entry.ip()))
                continue;
            auto *socket = new QUdpSocket(this);
            if (socket->bind(entry.ip(), 0)) {
                qCDebug(Zan::lcProtocol) << "Inserting socket for ip" << entry.ip() << itf.humanReadableName()
                                         << ", broadcast:" << entry.broadcast();
                insertSocket(entry, socket);
            } else {
                qCWarning(Zan::lcProtocol) << "Failed binding to socket" << entry.ip() << itf.humanReadableName() << ":"
                           << socket->errorString();
                socket->deleteLater();
            }
        }
    }

    if (!extraSocket()) {
        auto *socket = new QUdpSocket(this);
        socket->bind(m_interfaceAddress, 0);
        qCDebug(Zan::lcProtocol) << "Inserting extra socket bound to" << socket->localAddress() << "("
                                 << m_interfaceAddress << ") :" << socket->localPort();
        insertSocket(QNetworkAddressEntry(), socket);
    }
}

void IpDataExchanger::insertSocket(const QNetworkAddressEntry &entry, QUdpSocket *socket)
{
    connect(socket, &QUdpSocket::readyRead, this, [this, socket] { readUdpSocket(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [socket](QAbstractSocket::SocketError error) {
                qCWarning(Zan::lcProtocol) << "socket" << socket->localAddress() << "has" << error << ", that is:"
                           << socket->errorString() << ", state is" << socket->state();
            });
    m_sockets.append({entry, socket});
}

QUdpSocket *IpDataExchanger::extraSocket() const
{
    for (const SocketEntry &s : m_sockets)
        if (s.entry == QNetworkAddressEntry())
            return s.socket;
    return nullptr;
}

QByteArray IpDataExchanger::pingCmd()
{
    if (m_defaultVersion == AbstractHeader::V2) {
        BasicHeader ping;
        ping.addGenericMsg(BasicHeader::MsgPing);
        ping.setSeqNo(m_pingCounter++);
        ping.setFlag(BasicHeader::EXP, true);
        ping.setFlag(BasicHeader::REQ, true);
        ping.setComponentId(AbstractHeader::WholeDevice);
        return ping.data();
    }
    return tDevParHeader::createPing().toByteArray();
}

void IpDataExchanger::broadcastPing()
{
    const QByteArray ping = pingCmd();
    QList<QHostAddress> remaining = m_watchlist;
    for (const SocketEntry &s : qAsConst(m_sockets)) {
        if (s.entry.broadcast().isNull())
            continue;
        s.socket->writeDatagram(ping, s.entry.broadcast(), DevicePort);
        for (const QHostAddress &ip : qAsConst(m_watchlist)) {
            if (ip == s.entry.ip() || !ip.isInSubnet(s.entry.ip(), s.entry.prefixLength()))
                continue;
            s.socket->writeDatagram(ping, ip, DevicePort);
            remaining.removeAll(ip);
        }
    }
    if (QUdpSocket *extra = extraSocket()) {
        for (const QHostAddress &ip : qAsConst(remaining))
            extra->writeDatagram(ping, ip, DevicePort);
    } else if (!remaining.isEmpty()) {
        qCWarning(Zan::lcProtocol) << "Cannot reach IPs" << remaining;
    }
}

void IpDataExchanger::readUdpSocket(QUdpSocket *socket)
{
    while (socket->hasPendingDatagrams()) {
        const qint64 size = socket->pendingDatagramSize();
        QByteArray datagram(int(qMax<qint64>(size, 0)), '\0');
        QHostAddress sender;
        const qint64 n = socket->readDatagram(datagram.data(), datagram.size(), &sender);
        if (n < 0)
            return;
        datagram.resize(int(n));
        const IncomingEssentials essentials = parseEssentials(datagram, sender);
        if (essentials.uniqueId == UnknownDeviceUniqueId && dispatchV1BlockMessage(sender, datagram))
            continue;
        if (essentials.uniqueId == UnknownDeviceUniqueId) {
            if (const auto held = admitInputWarning("unexpected", sender))
                qCWarning(Zan::lcProtocol) << "Received unexpected message (" << datagram.size() << "bytes) from" << sender
                                           << ":" << datagram.left(LoggedBytes).toHex() << *held;
            continue;
        }
        if (essentials.isPing && essentials.version > 1) {
            if (const auto held = admitInputWarning("version", sender))
                qCWarning(Zan::lcProtocol) << "Unknown Protocol version" << essentials.version << "from" << sender << *held;
        }
        notifyResponseOnSocket(socket, sender, essentials.seqNo);
        processIncomingData(essentials, datagram);
    }
}

IpDataExchanger::IncomingEssentials IpDataExchanger::parseEssentials(const QByteArray &datagram,
                                                                    const QHostAddress &sender)
{
    IncomingEssentials e;
    e.sender = sender;
    if (hasBasicHeader(datagram)) {
        const BasicHeader header(datagram);
        e.version = AbstractHeader::V2;
        e.isPing = header.msgType() == BasicHeader::MsgPing;
        e.uniqueId = header.uniqueId();
        e.seqNo = header.seqNo();
    } else if (determineCommandHeaderType(datagram) == HeaderTypeResponse && datagram.size() >= 10) {
        const char *d = datagram.constData();
        e.isPing = qFromLittleEndian<quint16>(d) == 0;
        e.uniqueId = qFromLittleEndian<DeviceUniqueId>(d + 4);
        e.seqNo = qFromLittleEndian<quint16>(d + 8);
        e.version = AbstractHeader::V1;
        if (e.isPing) {
            e.version = datagram.size() > V1PingVersionOffset ? quint8(datagram.at(V1PingVersionOffset)) : 0;
        }
    }
    return e;
}

void IpDataExchanger::notifyResponseOnSocket(QUdpSocket *socket, const QHostAddress &sender, quint16 seqNo)
{
    auto it = m_bestSockets.find(sender);
    if (it != m_bestSockets.end() && it->first == seqNo)
        return;
    if (it != m_bestSockets.end() && it->second == socket) {
        it->first = seqNo;
        return;
    }
    qCDebug(Zan::lcProtocol) << "Best socket for" << sender << "->" << socket->localAddress() << "#" << seqNo;
    m_bestSockets.insert(sender, qMakePair(seqNo, QPointer<QUdpSocket>(socket)));
}

void IpDataExchanger::processIncomingData(const IncomingEssentials &essentials, const QByteArray &datagram)
{
    AbstractDEProtocol *protocol = getProtocol(essentials.sender, essentials.version);
    if (!protocol) {
        qCDebug(Zan::lcProtocol) << "No protocol for msg (" << datagram.size() << "bytes) from" << essentials.sender
                                 << ":" << datagram.left(LoggedBytes).toHex();
        return;
    }
    if (essentials.isPing) {
        protocol->notifyPing(essentials.uniqueId);
        return;
    }
    const bool basic = hasBasicHeader(datagram);
    if (protocol->protocolVersion() == AbstractHeader::V2 && !basic) {
        if (const auto held = admitInputWarning("without header", essentials.sender))
            qCWarning(Zan::lcProtocol) << "Received a packet without BasicHeader for pv# 1 protocol from"
                                       << essentials.sender << ". Ignoring." << *held;
        return;
    }
    // Both versions keep the status word at byte 2, so the flags read the same either way.
    const BasicHeader header(datagram);
    if (protocol->protocolVersion() == AbstractHeader::V2 && header.isFlagSet(BasicHeader::ANS)
        && !header.isFlagSet(BasicHeader::ERR) && !protocol->notifyActionNo(header))
        emit actionGlitch(header);
    // A version-1 answer is marked by its own response bit (15), not by the version-2 RES bit; every
    // version-1 datagram dispatched here is such an answer (parseEssentials reads no other kind).
    if (protocol->protocolVersion() == AbstractHeader::V1 || header.isFlagSet(BasicHeader::RES))
        protocol->processIncomingData(datagram);
    else
        emit receivedNonResponse(header);
}

bool IpDataExchanger::dispatchV1BlockMessage(const QHostAddress &sender, const QByteArray &datagram)
{
    const HeaderType type = determineCommandHeaderType(datagram);
    if (type != HeaderTypeBlockTxResponse && type != HeaderTypeBlockData)
        return false;
    const QSharedPointer<AbstractDEProtocol> protocol = m_protocols.value(sender);
    if (!protocol || protocol->protocolVersion() != AbstractHeader::V1)
        return false;
    protocol->processIncomingData(datagram);
    return true;
}

AbstractDEProtocol *IpDataExchanger::getProtocol(const QHostAddress &ip, int version)
{
    const QSharedPointer<AbstractDEProtocol> existing = m_protocols.value(ip);
    if (!existing || existing->protocolVersion() != version) {
        if (version == AbstractHeader::V1)
            qCDebug(Zan::lcProtocol) << "Creating v1 protocol for IP" << ip;
        else if (version == AbstractHeader::V2)
            qCDebug(Zan::lcProtocol) << "Creating v2 protocol for IP" << ip;
        AbstractDEProtocol *created =
            (version == AbstractHeader::V1 || version == AbstractHeader::V2) ? createProtocol(version) : nullptr;
        if (!created) {
            if (const auto held = admitInputWarning("unsupported version", ip))
                qCWarning(Zan::lcProtocol) << "Unsupported protocol version" << version << "from" << ip << *held;
        } else {
            connect(created, &AbstractDEProtocol::newProtocolStarted, this,
                    [this](AbstractDEProtocol *p, DeviceUniqueId uniqueId, int v) {
                        emit newProtocolStarted(ipOfProtocol(p), uniqueId, v);
                    });
            connect(created, &AbstractDEProtocol::onlineStateChanged, this,
                    [this](AbstractDEProtocol *p, DeviceUniqueId uniqueId, int v, bool isOnline) {
                        emit onlineStateChanged(ipOfProtocol(p), uniqueId, v, isOnline);
                    });
            connect(created, &AbstractDEProtocol::cmdProgressed, this, &DeviceCommunicator::cmdProgressed);
            connect(created, &AbstractDEProtocol::receivedResponse, this, &DeviceCommunicator::receivedResponse);
            const QSharedPointer<AbstractDEProtocol> old = m_protocols.value(ip);
            if (old)
                m_protocolSockets.remove(old.data());
            m_protocols.insert(ip, QSharedPointer<AbstractDEProtocol>(created, &releaseProtocol));
        }
    }
    return m_protocols.value(ip).data();
}

std::optional<SuppressedLines> IpDataExchanger::admitInputWarning(const char *kind, const QHostAddress &sender)
{
    int held = 0;
    if (!m_inputWarnings.allow(QLatin1String(kind), sender.toString(), &held))
        return std::nullopt;
    return SuppressedLines{held};
}

QHostAddress IpDataExchanger::ipOfProtocol(const AbstractDEProtocol *protocol) const
{
    for (auto it = m_protocols.cbegin(); it != m_protocols.cend(); ++it)
        if (it.value().data() == protocol)
            return it.key();
    return QHostAddress();
}

QUdpSocket *IpDataExchanger::socketForCmd(const DeviceCommand &cmd) const
{
    return cmd.localAddress.isNull() ? udpSocketForIpAddr(cmd.connectionInfo.hostAddress())
                                     : udpSocketForLocalIpAddr(cmd.localAddress);
}

QUdpSocket *IpDataExchanger::udpSocketForIpAddr(const QHostAddress &ip) const
{
    QUdpSocket *socket = m_locks.contains(ip) ? m_locks.value(ip).data() : m_bestSockets.value(ip).second.data();
    if (!socket || !socket->isValid())
        qCWarning(Zan::lcProtocol) << "udpSocketForIpAddr has to return invalid socket for" << ip;
    return socket;
}

QUdpSocket *IpDataExchanger::udpSocketForLocalIpAddr(const QHostAddress &local) const
{
    // The inverse of localIpForIpAddr(), which reports the socket's own address: the extra socket of an
    // interface without broadcast has an empty address entry.
    for (const SocketEntry &s : m_sockets)
        if (s.entry.ip() == local || (s.socket && s.socket->localAddress() == local))
            return s.socket;
    return nullptr;
}

QHostAddress IpDataExchanger::localIpForIpAddr(QHostAddress addr)
{
    QUdpSocket *socket = udpSocketForIpAddr(addr);
    return socket ? socket->localAddress() : QHostAddress();
}

void IpDataExchanger::lockIp(QHostAddress ip)
{
    QUdpSocket *socket = m_bestSockets.value(ip).second.data();
    qCDebug(Zan::lcProtocol) << "Locking socket for" << ip << "to"
                             << (socket ? socket->localAddress() : QHostAddress());
    m_locks.insert(ip, socket);
}

void IpDataExchanger::unlockIp(QHostAddress ip)
{
    qCDebug(Zan::lcProtocol) << "Unlocking socket for" << ip;
    m_locks.remove(ip);
}

void IpDataExchanger::queueCmd(DeviceCommand cmd)
{
    const QHostAddress ip = cmd.connectionInfo.hostAddress();
    const QSharedPointer<AbstractDEProtocol> protocol = m_protocols.value(ip);
    if (!protocol) {
        qCCritical(Zan::lcProtocol) << "Command goes to unknown host." << ip << "Ignoring.";
        // Nothing will ever answer it: the sender must hear so, or its request waits for ever.
        emit cmdTimedOut(cmd);
        return;
    }
    const int cmdVersion = cmd.header ? int(cmd.header->protocolVersion()) : -1;
    if (protocol->protocolVersion() == cmdVersion) {
        protocol->enqueue(cmd);
        return;
    }
    qCWarning(Zan::lcProtocol) << "pv mismatch for IP" << ip << "... protocol has pv#" << protocol->protocolVersion()
               << ", cmd has pv#" << cmdVersion << "... Faking timeout.";
    emit cmdTimedOut(cmd);
}

void IpDataExchanger::cancelCmd(DeviceCommand cmd)
{
    if (const QSharedPointer<AbstractDEProtocol> protocol = m_protocols.value(cmd.connectionInfo.hostAddress()))
        protocol->cancelCmd(cmd);
}

bool IpDataExchanger::sendDataForProtocol(AbstractDEProtocol *protocol, const QByteArray &data)
{
    QUdpSocket *socket = m_protocolSockets.value(protocol).data();
    if (!socket || !socket->isValid())
        return false;
    return socket->writeDatagram(data, ipOfProtocol(protocol), DevicePort) > 0;
}

bool IpDataExchanger::isReadyForComm(AbstractDEProtocol *protocol) const
{
    const QUdpSocket *socket = m_protocolSockets.value(protocol).data();
    return socket && socket->isValid();
}

void IpDataExchanger::notifyCmdSent(const DeviceCommand &cmd)
{
    emit cmdSent(cmd);
}

void IpDataExchanger::notifyTimeout(const DeviceCommand &cmd)
{
    emit cmdTimedOut(cmd);
}

void IpDataExchanger::redetermineBestSocket(AbstractDEProtocol *protocol, const DeviceCommand &cmd)
{
    m_protocolSockets.insert(protocol, socketForCmd(cmd));
}

} // namespace Zan
