#pragma once

// A virtual device as a UDP peer on loopback: it listens on its own 127.2.x.y address at port 5001,
// answers pings with the device's unique id, takes block transfers (BlockTransferDevice) into whole
// commands, hands each to the device's executeCmd and sends the answer back, its payload by block
// transfer. It can also send device-data and live-command notifications to the program. Loss,
// duplication and reordering of either direction are seeded (LinkFaults). The same device can sit at the
// far end of a serial line instead (SLIP frames of UDP datagrams, as the amplifiers' USB port speaks).

#include "support/blocktransferdevice.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <map>
#include <memory>

class QUdpSocket;

namespace Zan {
class MockDevice;
class SlipUdpPort;
} // namespace Zan

class VirtualDevicePeer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 Port = 5001;

    // The device stays the caller's; address must lie in 127.0.0.0/8, or on the test command's private veth
    // pair from inside its namespace (throws std::invalid_argument otherwise, and std::runtime_error when the
    // port cannot be bound).
    VirtualDevicePeer(Zan::MockDevice *device, const QHostAddress &address, LinkFaults toDevice = {},
                      LinkFaults fromDevice = {}, unsigned seed = 1, QObject *parent = nullptr);
    // On a serial line (port 5001 of the line's datagrams); takes the line over.
    VirtualDevicePeer(Zan::MockDevice *device, Zan::SlipUdpPort *line, QObject *parent = nullptr);
    ~VirtualDevicePeer() override;

    QHostAddress address() const;
    // Pings to the pair's broadcast address are answered too, as a device on a network answers them (only on
    // the private veth pair; throws as the constructor does).
    void answerBroadcastPings();
    // A device-data notification: the flag word, then a device record and/or extension records.
    void notifyDeviceData(const QByteArray &message);
    // A live-command notification carrying these live command records.
    void notifyLiveCommands(const QByteArray &records);

    int datagramsIn() const { return m_datagramsIn; }
    int datagramsOut() const { return m_datagramsOut; }
    int commandsExecuted() const { return m_commandsExecuted; }
    int lostToDevice() const;
    int lostFromDevice() const;

signals:
    void commandExecuted(int msgType);

private:
    struct Transfer
    {
        std::unique_ptr<BlockTransferDevice> blocks;
        QByteArray commandHeader; // of an upload, executed once its blocks are in
        bool executed = false;
        QList<QByteArray> answer; // sent again for a repeated command
    };

    void onReadyRead(QUdpSocket *socket);
    void take(const QByteArray &datagram, const QHostAddress &from, quint16 port);
    QList<QByteArray> execute(const QByteArray &header, const QByteArray &payload, Transfer &transfer);
    void send(const QByteArray &datagram);
    void sendNow(const QByteArray &datagram);
    QByteArray stamped(const QByteArray &datagram) const;
    void notify(quint8 msgType, const QByteArray &message);

    Zan::MockDevice *m_device;
    QUdpSocket *m_socket = nullptr;
    QUdpSocket *m_broadcast = nullptr;
    Zan::SlipUdpPort *m_line = nullptr;
    std::unique_ptr<FaultyDirection> m_in;
    std::unique_ptr<FaultyDirection> m_out;
    QHostAddress m_program;
    quint16 m_programPort = 0;
    QHostAddress m_lastFrom;
    quint16 m_lastPort = 0;
    std::map<quint16, Transfer> m_transfers; // by sequence number
    quint8 m_actionNo = 0;
    int m_datagramsIn = 0;
    int m_datagramsOut = 0;
    int m_commandsExecuted = 0;
};
