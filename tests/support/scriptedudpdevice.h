#pragma once

#include "support/loopback.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/ipdataexchanger.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QUdpSocket>

#include <gtest/gtest.h>

// A device at the far end of a UDP link: listens on the device port of its own loopback address,
// records every datagram the host sends and, while answerPings is set, answers version-2 pings.
class ScriptedUdpDevice
{
public:
    ScriptedUdpDevice(const QHostAddress &address, const QHostAddress &host)
        : m_host(host)
    {
        EXPECT_TRUE(socket.bind(address, Zan::IpDataExchanger::DevicePort)) << socket.errorString().toStdString();
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            while (socket.hasPendingDatagrams()) {
                QByteArray d(int(socket.pendingDatagramSize()), '\0');
                QHostAddress from;
                socket.readDatagram(d.data(), d.size(), &from, &peerPort);
                EXPECT_EQ(from, m_host);
                received << d;
                if (answerPings && Zan::hasBasicHeader(d) && Zan::BasicHeader(d).msgType() == 0)
                    reply(Zan::BasicHeader(d).seqNo(), 0, true);
            }
        });
    }

    // A version-2 message to the port the host last sent from.
    void reply(quint16 seqNo, quint8 msgType, bool res)
    {
        Zan::BasicHeader h;
        h.setMsgType(Zan::BasicHeader::MsgType(msgType));
        h.setSeqNo(seqNo);
        h.setUniqueId(uniqueId);
        h.setFlag(Zan::BasicHeader::RES, res);
        socket.writeDatagram(h.data(), m_host, peerPort);
    }
    void sendRaw(const QByteArray &d) { socket.writeDatagram(d, m_host, peerPort); }

    QUdpSocket socket;
    QList<QByteArray> received;
    quint16 peerPort = 0;
    quint32 uniqueId = 0x1234;
    bool answerPings = true;

private:
    QHostAddress m_host;
};
