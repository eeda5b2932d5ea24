#pragma once

#include "zan/common/logthrottle.h"
#include "zan/device/deviceuniqueid.h"
#include "zan/protocol/abstractdataexchanger.h"
#include "zan/protocol/abstractheader.h"
#include "zan/protocol/devicecommunicator.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QPair>
#include <QPointer>
#include <QSharedPointer>

#include <optional>

class QTimer;
class QUdpSocket;

namespace Zan {

class AbstractDEProtocol;

// The network transport to the devices: one UDP socket per broadcast-capable interface address
// plus one extra socket, pings by broadcast and to a watchlist, one protocol engine per device
// address, and per device the socket whose answers arrive first.
class IpDataExchanger : public DeviceCommunicator, public AbstractDataExchanger
{
    Q_OBJECT
public:
    static constexpr quint16 DevicePort = 5001;
    static constexpr int PollIntervalMs = 2000;

    struct IncomingEssentials
    {
        QHostAddress sender;
        quint16 seqNo = 0xFFFF;
        DeviceUniqueId uniqueId = UnknownDeviceUniqueId;
        bool isPing = false;
        int version = -1;
    };

    IpDataExchanger(const QHostAddress &interfaceAddress, AbstractHeader::ProtocolVersion defaultVersion,
                    QObject *parent = nullptr);
    ~IpDataExchanger() override;

    bool isProtocolBusyForIp(const QHostAddress &ip) const;
    static bool isItfIpAvailable(const QHostAddress &address);
    static IncomingEssentials parseEssentials(const QByteArray &datagram, const QHostAddress &sender);
    QSharedPointer<AbstractDEProtocol> protocolForIp(const QHostAddress &ip) const { return m_protocols.value(ip); }
    // Shorter poll rhythms serve tests.
    void setPollIntervalMs(int ms) { m_pollIntervalMs = ms; }
    // The limiter of the warnings about what senders sent, per sender and kind, for tests (its clock).
    LogThrottle &inputWarnings() { return m_inputWarnings; }
    LogThrottle *inputWarningKinds() override { return &m_linkWarningKinds; }

    bool sendDataForProtocol(AbstractDEProtocol *protocol, const QByteArray &data) override;
    bool isReadyForComm(AbstractDEProtocol *protocol) const override;
    void notifyCmdSent(const DeviceCommand &cmd) override;
    void notifyTimeout(const DeviceCommand &cmd) override;
    void redetermineBestSocket(AbstractDEProtocol *protocol, const DeviceCommand &cmd) override;

signals:
    void newProtocolStarted(QHostAddress ip, Zan::DeviceUniqueId uniqueId, int version);
    void onlineStateChanged(QHostAddress ip, Zan::DeviceUniqueId uniqueId, int version, bool isOnline);

public slots:
    QHostAddress localIpForIpAddr(QHostAddress addr);
    void queueCmd(Zan::DeviceCommand cmd) override;
    void cancelCmd(Zan::DeviceCommand cmd) override;
    void lockIp(QHostAddress ip) override;
    void unlockIp(QHostAddress ip) override;
    void init();
    void stopSendingPing();
    void setWatchlist(QList<QHostAddress> watchlist);
    void poll();

protected:
    // Makes the engine of one protocol version (0 or 1); null for a version without engine.
    virtual AbstractDEProtocol *createProtocol(int version);
    // The socket that delivered the first copy of a sequence number becomes the sender's route.
    void notifyResponseOnSocket(QUdpSocket *socket, const QHostAddress &sender, quint16 seqNo);
    QUdpSocket *udpSocketForIpAddr(const QHostAddress &ip) const;

private:
    struct SocketEntry
    {
        QNetworkAddressEntry entry;
        QUdpSocket *socket;
    };

    void updateSockets();
    void broadcastPing();
    QByteArray pingCmd();
    void insertSocket(const QNetworkAddressEntry &entry, QUdpSocket *socket);
    void readUdpSocket(QUdpSocket *socket);
    void processIncomingData(const IncomingEssentials &essentials, const QByteArray &datagram);
    // Version-1 block-transfer messages carry no header and no unique id: they belong to the
    // transfer of the sender's version-1 engine. False when the datagram is none or has no such engine.
    bool dispatchV1BlockMessage(const QHostAddress &sender, const QByteArray &datagram);
    AbstractDEProtocol *getProtocol(const QHostAddress &ip, int version);
    QUdpSocket *socketForCmd(const DeviceCommand &cmd) const;
    QUdpSocket *udpSocketForLocalIpAddr(const QHostAddress &local) const;
    QUdpSocket *extraSocket() const;
    QHostAddress ipOfProtocol(const AbstractDEProtocol *protocol) const;
    // Whether a warning of that kind about what the sender sent goes to the log now, and if so how many
    // were held back before it: a flood of datagrams leaves a few lines a minute per sender and kind,
    // as the protocol engines keep their own.
    std::optional<SuppressedLines> admitInputWarning(const char *kind, const QHostAddress &sender);

    QHostAddress m_interfaceAddress;
    AbstractHeader::ProtocolVersion m_defaultVersion;
    quint16 m_pingCounter = 0;
    QList<QHostAddress> m_watchlist;
    QList<SocketEntry> m_sockets;
    QHash<QHostAddress, QSharedPointer<AbstractDEProtocol>> m_protocols;
    QHash<const AbstractDEProtocol *, QPointer<QUdpSocket>> m_protocolSockets;
    QHash<QHostAddress, QPair<quint16, QPointer<QUdpSocket>>> m_bestSockets;
    QHash<QHostAddress, QPointer<QUdpSocket>> m_locks;
    QTimer *m_pollTimer = nullptr;
    int m_pollIntervalMs = PollIntervalMs;
    LogThrottle m_inputWarnings;
    LogThrottle m_linkWarningKinds{std::chrono::minutes(1), LogThrottle::DefaultLinesPerKind};
};

} // namespace Zan
