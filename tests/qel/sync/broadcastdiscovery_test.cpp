/*
 * Runs device discovery by broadcast ping over the test veth pair: a DeviceManager polls from the
 * host address and must find, query and list a device that answers from the other end. One test
 * scripts the answers by hand, the next leaves them to a virtual device, and the last checks which
 * addresses such a peer accepts. The first two skip themselves outside the private namespace.
 */
#include "qel/sync/devicemanager.h"

#include "support/deviceids.h"
#include "support/jovdevicefixture.h"
#include "support/loopback.h"
#include "support/projecttestsupport.h"
#include "support/quickexchanger.h"
#include "support/scriptedudpdevice.h"
#include "support/testveth.h"
#include "support/virtualdevicepeer.h"
#include "support/waitfor.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/protocol/slipdataexchanger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using TestVeth::BroadcastIp;
using TestVeth::DeviceIp;
using TestVeth::HostIp;

QByteArray deviceDataAnswer()
{
    Zan::tDeviceData record;
    record.typeId = 64_dti;
    // qstrncpy copies at most size - 1 characters and ends the field with a zero byte, so a longer
    // name would be cut and not run over.
    qstrncpy(record.name.data(), "Broadcast", record.name.size());
    return QByteArray(2, '\0') + record.toBytes();
}

} // namespace

TEST(BroadcastDiscovery, DeviceAnsweringTheBroadcastPingIsFound)
{
    if (!TestVeth::inside())
        GTEST_SKIP() << "needs the private namespace of scripts/test.sh with only lo and the test veth pair";

    auto *exchanger = new QuickExchanger(HostIp, Zan::AbstractHeader::V2);
    exchanger->setPollIntervalMs(50);
    Qel::DeviceManager manager(const_cast<Qel::DCRUniversal *>(projectTestRepository()), exchanger,
                               new Zan::SlipDataExchanger);
    QSignalSpy found(&manager, &Qel::DeviceManager::deviceFound);

    // The device answers queries on its own address; pings reach it only by broadcast.
    ScriptedUdpDevice device(DeviceIp, HostIp);
    // With its own ping answers off, the device can be found only through the handler of
    // broadcastPeer below.
    device.answerPings = false;
    device.uniqueId = 0xB0ADCA57_uid;
    device.answers.insert(Zan::BasicHeader::MsgDeviceData,
                          ScriptedUdpDevice::Answer{ScriptedUdpDevice::Answer::Reply, {}, deviceDataAnswer()});
    QUdpSocket broadcastPeer;
    // On Linux a socket bound to the broadcast address receives only datagrams sent to that
    // address, so a ping counted below did come as a broadcast.
    ASSERT_TRUE(broadcastPeer.bind(BroadcastIp, Zan::IpDataExchanger::DevicePort, QUdpSocket::ShareAddress))
        << broadcastPeer.errorString().toStdString();
    int pings = 0;
    QObject::connect(&broadcastPeer, &QUdpSocket::readyRead, [&] {
        // readyRead is not emitted again while datagrams stay unread, so the loop drains all that
        // are pending.
        while (broadcastPeer.hasPendingDatagrams()) {
            QByteArray d(int(broadcastPeer.pendingDatagramSize()), '\0');
            QHostAddress from;
            quint16 port = 0;
            broadcastPeer.readDatagram(d.data(), d.size(), &from, &port);
            if (!Zan::hasBasicHeader(d) || Zan::BasicHeader(d).msgType() != 0)
                continue;
            ++pings;
            // The answer must come from the device's own address, so it is sent through device and
            // not through broadcastPeer. It goes to the port the ping came from and repeats the
            // ping's sequence number.
            device.peerPort = port;
            device.reply(Zan::BasicHeader(d).seqNo(), 0, true);
        }
    });

    // Polling starts last, when the spy, the scripted answers and the broadcast listener are in
    // place, so even the first ping can be answered.
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }));
    EXPECT_GE(pings, 1);
    Zan::DirectlyConnectedDevice *found0 = manager.deviceForUniqueId(Zan::DeviceUniqueId(0xB0ADCA57));
    ASSERT_NE(found0, nullptr);
    EXPECT_EQ(found0->contactData().hostAddress(), DeviceIp);
    EXPECT_EQ(found0->name(), QStringLiteral("Broadcast"));
}

// The stand-in amplifier of hand trials: a virtual device on the pair that answers the broadcast ping from its
// own address is found there and read whole, as the program finds one on a network.
TEST(BroadcastDiscovery, VirtualDeviceOnThePairIsFoundAndRead)
{
    if (!TestVeth::inside())
        GTEST_SKIP() << "needs the private namespace of scripts/test.sh with only lo and the test veth pair";

    const std::unique_ptr<Qel::JovMockDevice> jov = JovDeviceFixture::device(0xB0ADCA58_uid);
    // The peer works on jov through a raw pointer; jov is declared first and so is destroyed after
    // it.
    VirtualDevicePeer peer(jov.get(), DeviceIp);
    peer.answerBroadcastPings();
    auto *exchanger = new QuickExchanger(HostIp, Zan::AbstractHeader::V2);
    exchanger->setPollIntervalMs(50);
    Qel::DeviceManager manager(const_cast<Qel::DCRUniversal *>(projectTestRepository()), exchanger,
                               new Zan::SlipDataExchanger);
    QSignalSpy found(&manager, &Qel::DeviceManager::deviceFound);
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }, 10000));
    Zan::DirectlyConnectedDevice *device = manager.deviceForUniqueId(Zan::DeviceUniqueId(0xB0ADCA58));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->contactData().hostAddress(), DeviceIp);
    EXPECT_EQ(device->name(), QStringLiteral("Mock Device"));
    EXPECT_TRUE(device->isOnline());
    EXPECT_GE(peer.commandsExecuted(), 1);
    exchanger->stopSendingPing();
}

// Outside the private namespace the peer stays on loopback: an address of the pair is refused, and so is
// answering broadcasts on loopback.
TEST(BroadcastDiscovery, VirtualDevicePeerLeavesLoopbackOnlyForThePair)
{
    const std::unique_ptr<Qel::JovMockDevice> jov = JovDeviceFixture::device(0xB0ADCA59_uid);
    // Inside the namespace the peer may use the pair's address, so this refusal is checked only
    // outside it.
    if (!TestVeth::inside()) {
        EXPECT_THROW(VirtualDevicePeer(jov.get(), DeviceIp), std::invalid_argument);
    }
    EXPECT_THROW(VirtualDevicePeer(jov.get(), QHostAddress(QStringLiteral("192.168.1.20"))), std::invalid_argument);
    VirtualDevicePeer loopback(jov.get(), loopbackAddressOfThisProcess());
    EXPECT_THROW(loopback.answerBroadcastPings(), std::invalid_argument);
}
