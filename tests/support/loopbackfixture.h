#pragma once

#include "zan/protocol/ipdataexchanger.h"

#include "support/quickexchanger.h"

#include "support/scriptedudpdevice.h"
#include "support/testdevice.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QSignalSpy>

// A device on the far end of the real network transport: the exchanger on 127.0.0.1, a scripted
// device on this process's own loopback address at port 5001. Nothing leaves loopback.
class LoopbackDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSignalSpy started(&exchanger, &Zan::IpDataExchanger::newProtocolStarted);
        exchanger.setPollIntervalMs(50);
        exchanger.setWatchlist({deviceIp()});
        exchanger.init();
        ASSERT_TRUE(waitFor([&] { return started.count() == 1; }));
        exchanger.stopSendingPing();
    }

    static QHostAddress localIp() { return QHostAddress(QStringLiteral("127.0.0.1")); }
    static QHostAddress deviceIp() { return loopbackAddressOfThisProcess(); }

    // The message data of every version-2 datagram of this type the device received, in order.
    QList<QByteArray> receivedMsgData(quint8 msgType) const
    {
        QList<QByteArray> list;
        for (const QByteArray &d : scripted.received)
            if (Zan::hasBasicHeader(d) && Zan::BasicHeader(d).msgType() == msgType)
                list << Zan::BasicHeader(d).msgData();
        return list;
    }

    // The sequence numbers of the version-2 datagrams of this type; a resend repeats its number.
    QSet<quint16> receivedSeqNos(quint8 msgType) const
    {
        QSet<quint16> seqNos;
        for (const QByteArray &d : scripted.received)
            if (Zan::hasBasicHeader(d) && Zan::BasicHeader(d).msgType() == msgType)
                seqNos.insert(Zan::BasicHeader(d).seqNo());
        return seqNos;
    }

    ScriptedUdpDevice scripted{deviceIp(), localIp()};
    QuickExchanger exchanger{localIp(), Zan::AbstractHeader::V2};
    TestDevice device{&exchanger, Zan::ConnectionInfo(deviceIp())};
};
