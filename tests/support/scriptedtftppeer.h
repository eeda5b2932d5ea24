#pragma once

#include "support/waitfor.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QUdpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

// A read request (opcode 1) for the file in that transfer mode.
inline QByteArray tftpReadRequest(const QByteArray &name, const QByteArray &mode)
{
    QByteArray r("\x00\x01", 2);
    r += name;
    r += '\0';
    r += mode;
    r += '\0';
    return r;
}

// An acknowledgement (opcode 4) of the block.
inline QByteArray tftpAck(quint16 block)
{
    QByteArray a(4, '\0');
    qToBigEndian<quint16>(4, a.data());
    qToBigEndian<quint16>(block, a.data() + 2);
    return a;
}

// A device that fetches a file by TFTP, played by hand: the test sends its requests and
// acknowledgements; every datagram the server sends it is recorded with its time and source port.
class ScriptedTftpPeer
{
public:
    struct Packet
    {
        quint16 block = 0; // of a data packet (opcode 3); 0 for any other
        QByteArray payload;
        quint16 fromPort = 0;
        qint64 atMs = 0;
    };

    explicit ScriptedTftpPeer(const QHostAddress &server, const QHostAddress &address = QHostAddress::LocalHost)
        : m_server(server)
    {
        EXPECT_TRUE(socket.bind(address, 0)) << socket.errorString().toStdString();
        clock.start();
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            while (socket.hasPendingDatagrams()) {
                QByteArray d(int(socket.pendingDatagramSize()), '\0');
                Packet p;
                p.atMs = clock.elapsed();
                socket.readDatagram(d.data(), d.size(), nullptr, &p.fromPort);
                if (d.size() >= 4 && qFromBigEndian<quint16>(d.constData()) == 3) {
                    p.block = qFromBigEndian<quint16>(d.constData() + 2);
                    p.payload = d.mid(4);
                }
                packets << p;
            }
        });
    }

    void send(const QByteArray &bytes, quint16 port) { socket.writeDatagram(bytes, m_server, port); }
    // Plays a bootloader: asks for the file in octet mode, acknowledges every block and returns
    // what arrived once a short block ended it ("stalled" when the server went silent).
    QByteArray fetch(const QByteArray &fileName, quint16 serverPort)
    {
        const int first = packets.size();
        send(tftpReadRequest(fileName, "octet"), serverPort);
        QByteArray received;
        for (int n = first + 1;; ++n) {
            if (!waitPackets(n))
                return "stalled";
            const Packet &p = packets.at(n - 1);
            received += p.payload;
            send(tftpAck(p.block), p.fromPort);
            if (p.payload.size() < 512)
                return received;
        }
    }
    bool waitPackets(int n, int timeoutMs = 30000)
    {
        return waitFor([&] { return packets.size() >= n; }, timeoutMs);
    }

    QUdpSocket socket;
    QElapsedTimer clock;
    QList<Packet> packets;

private:
    QHostAddress m_server;
};
