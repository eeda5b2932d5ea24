#pragma once

#include "support/loopback.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/deviceerror.h"
#include "zan/protocol/ipdataexchanger.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QUdpSocket>

#include <optional>

#include <gtest/gtest.h>

// A device at the far end of a UDP link: listens on the device port of its own loopback address,
// records every datagram the host sends and, while answerPings is set, answers version-2 pings.
// Version-2 commands of the message types listed in answers are answered as listed; others get
// no answer.
class ScriptedUdpDevice
{
public:
    struct Answer
    {
        enum Kind { Reply, Error, Silent };
        Kind kind = Reply;
        // The ERR answer's error word (Error).
        Zan::DeviceError error;
        // The answer's message data (Reply).
        QByteArray msgData;
    };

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
                if (!Zan::hasBasicHeader(d))
                    continue;
                const Zan::BasicHeader h(d);
                if (answerPings && h.msgType() == 0)
                    reply(h.seqNo(), 0, true);
                else if (h.msgType() != 0 && !h.isFlagSet(Zan::BasicHeader::RES) && answers.contains(quint8(h.msgType())))
                    answer(h, answers.value(quint8(h.msgType())));
            }
        });
    }

    // A version-2 message to the port the host last sent from.
    void reply(quint16 seqNo, quint8 msgType, bool res)
    {
        Zan::BasicHeader h;
        h.setMsgType(Zan::BasicHeader::MsgType(msgType));
        h.setSeqNo(seqNo);
        h.setUniqueId(uniqueId.value());
        h.setFlag(Zan::BasicHeader::RES, res);
        socket.writeDatagram(h.data(), m_host, peerPort);
    }
    void sendRaw(const QByteArray &d) { socket.writeDatagram(d, m_host, peerPort); }

    // An unsolicited message under the current unique id, as a device sends it when something
    // changed on its side: NTF set unless told otherwise, and the action number when given (which
    // sets ANS; the host counts one up per notification and reports a gap as a glitch).
    struct Notification
    {
        quint8 msgType = 0;
        QByteArray msgData;
        std::optional<quint8> actionNo;
        bool ntf = true;
        quint8 componentId = 0;
    };
    void notify(const Notification &n)
    {
        Zan::BasicHeader h;
        h.setMsgType(Zan::BasicHeader::MsgType(n.msgType));
        h.setSeqNo(m_notificationSeqNo++);
        h.setComponentId(n.componentId);
        h.setUniqueId(uniqueId.value());
        h.setFlag(Zan::BasicHeader::NTF, n.ntf);
        if (n.actionNo)
            h.setActionNo(*n.actionNo);
        h.addByteArray(n.msgData);
        sendRaw(h.data());
    }

    // The answer to a version-2 command: same type, sequence number and component.
    void answer(const Zan::BasicHeader &request, const Answer &a)
    {
        if (a.kind == Answer::Silent)
            return;
        Zan::BasicHeader h;
        h.setMsgType(request.msgTypeEnum());
        h.setSeqNo(request.seqNo());
        h.setComponentId(request.componentId());
        h.setUniqueId(uniqueId.value());
        h.setFlag(Zan::BasicHeader::RES, true);
        if (a.kind == Answer::Error)
            h.setError(a.error);
        else
            h.addByteArray(a.msgData);
        sendRaw(h.data());
    }
    // The datagrams received that carry a version-2 header of this message type.
    int receivedOfType(quint8 msgType) const
    {
        int n = 0;
        for (const QByteArray &d : received)
            n += Zan::hasBasicHeader(d) && Zan::BasicHeader(d).msgType() == msgType;
        return n;
    }

    QUdpSocket socket;
    QList<QByteArray> received;
    quint16 peerPort = 0;
    Zan::DeviceUniqueId uniqueId{0x1234};
    bool answerPings = true;
    QHash<quint8, Answer> answers;

private:
    QHostAddress m_host;
    quint16 m_notificationSeqNo = 0x8000;
};
