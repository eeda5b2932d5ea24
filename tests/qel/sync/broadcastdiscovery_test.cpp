#include "qel/sync/devicemanager.h"

#include "support/projecttestsupport.h"
#include "support/quickexchanger.h"
#include "support/scriptedudpdevice.h"
#include "support/waitfor.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/protocol/slipdataexchanger.h"

#include <QNetworkInterface>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QHostAddress HostIp(QStringLiteral("10.77.0.1"));
const QHostAddress DeviceIp(QStringLiteral("10.77.0.2"));
const QHostAddress BroadcastIp(QStringLiteral("10.77.0.255"));

// The broadcast path runs only inside the test command's private namespace, where it made the veth
// pair cvtest0/cvtest1 on 10.77.0.0/24: every interface must be lo or one of the pair.
bool insideTheTestNamespace()
{
    if (qgetenv("CORVANA_TEST_VETH_NET") != "10.77.0.0/24")
        return false;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    return std::all_of(interfaces.begin(), interfaces.end(), [](const QNetworkInterface &itf) {
        return itf.name() == QLatin1String("lo") || itf.name() == QLatin1String("cvtest0")
            || itf.name() == QLatin1String("cvtest1");
    });
}

QByteArray deviceDataAnswer()
{
    Zan::tDeviceData record;
    record.typeId = 64;
    qstrncpy(record.name.data(), "Broadcast", record.name.size());
    return QByteArray(2, '\0') + record.toBytes();
}

} // namespace

TEST(BroadcastDiscovery, DeviceAnsweringTheBroadcastPingIsFound)
{
    if (!insideTheTestNamespace())
        GTEST_SKIP() << "needs the private namespace of scripts/test.sh with only lo and the test veth pair";

    auto *exchanger = new QuickExchanger(HostIp, Zan::AbstractHeader::V2);
    exchanger->setPollIntervalMs(50);
    Qel::DeviceManager manager(const_cast<Qel::DCRUniversal *>(projectTestRepository()), exchanger,
                               new Zan::SlipDataExchanger);
    QSignalSpy found(&manager, &Qel::DeviceManager::deviceFound);

    // The device answers queries on its own address; pings reach it only by broadcast.
    ScriptedUdpDevice device(DeviceIp, HostIp);
    device.answerPings = false;
    device.uniqueId = 0xB0ADCA57;
    device.answers.insert(Zan::BasicHeader::MsgDeviceData,
                          ScriptedUdpDevice::Answer{ScriptedUdpDevice::Answer::Reply, {}, deviceDataAnswer()});
    QUdpSocket broadcastPeer;
    ASSERT_TRUE(broadcastPeer.bind(BroadcastIp, Zan::IpDataExchanger::DevicePort, QUdpSocket::ShareAddress))
        << broadcastPeer.errorString().toStdString();
    int pings = 0;
    QObject::connect(&broadcastPeer, &QUdpSocket::readyRead, [&] {
        while (broadcastPeer.hasPendingDatagrams()) {
            QByteArray d(int(broadcastPeer.pendingDatagramSize()), '\0');
            QHostAddress from;
            quint16 port = 0;
            broadcastPeer.readDatagram(d.data(), d.size(), &from, &port);
            if (!Zan::hasBasicHeader(d) || Zan::BasicHeader(d).msgType() != 0)
                continue;
            ++pings;
            device.peerPort = port;
            device.reply(Zan::BasicHeader(d).seqNo(), 0, true);
        }
    });

    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }));
    EXPECT_GE(pings, 1);
    Zan::DirectlyConnectedDevice *found0 = manager.deviceForUniqueId(0xB0ADCA57);
    ASSERT_NE(found0, nullptr);
    EXPECT_EQ(found0->contactData().hostAddress(), DeviceIp);
    EXPECT_EQ(found0->name(), QStringLiteral("Broadcast"));
}
