#include "qel/sync/devicemanager.h"

#include "support/projecttestsupport.h"
#include "support/logcapture.h"
#include "support/scriptedudpdevice.h"
#include "support/waitfor.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "support/quickexchanger.h"
#include "zan/protocol/slipdataexchanger.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using Answer = ScriptedUdpDevice::Answer;
using namespace std::chrono_literals;

namespace {

QHostAddress localIp()
{
    return QHostAddress(QStringLiteral("127.0.0.1"));
}

// A second loopback address of this process, beside the one ScriptedUdpDevice tests use.
QHostAddress secondDeviceIp()
{
    return QHostAddress(loopbackAddressOfThisProcess().toIPv4Address() + (1u << 16));
}

QByteArray deviceDataAnswer(Zan::DeviceTypeId type, const char *name)
{
    Zan::tDeviceData record;
    record.typeId = type;
    qstrncpy(record.name.data(), name, record.name.size());
    return QByteArray(2, '\0') + record.toBytes();
}

// A device manager on the real network transport (127.0.0.1, watchlist, 50 ms poll) and a
// scripted device on this process's own loopback address that answers pings and device-data
// queries. Nothing leaves loopback: with a loopback interface address no broadcast socket exists.
class DeviceDiscoveryTest : public ::testing::Test
{
protected:
    DeviceDiscoveryTest()
    {
        exchanger->setPollIntervalMs(50);
        exchanger->setWatchlist({loopbackAddressOfThisProcess(), secondDeviceIp()});
        manager.setIntervals({300ms, 250ms});
        scripted.uniqueId = 0xA1B2C3D4;
        scripted.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Reply, {}, deviceDataAnswer(64, "Front")});
    }

    Qel::DCRUniversal *repository() { return const_cast<Qel::DCRUniversal *>(projectTestRepository()); }

    QuickExchanger *exchanger = new QuickExchanger(localIp(), Zan::AbstractHeader::V2);
    Qel::DeviceManager manager{repository(), exchanger, new Zan::SlipDataExchanger};
    ScriptedUdpDevice scripted{loopbackAddressOfThisProcess(), localIp()};
    QSignalSpy found{&manager, &Qel::DeviceManager::deviceFound};
};

} // namespace

TEST_F(DeviceDiscoveryTest, FindsAndAnnouncesADeviceOnce)
{
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }));
    Zan::DirectlyConnectedDevice *device = manager.deviceForUniqueId(0xA1B2C3D4);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name(), QStringLiteral("Front"));
    EXPECT_EQ(device->contactData().hostAddress(), loopbackAddressOfThisProcess());
    EXPECT_TRUE(manager.devices().contains(device));
    QTest::qWait(200);
    EXPECT_EQ(manager.devices().size(), 1);
}

TEST_F(DeviceDiscoveryTest, VersionOneReportIsIgnoredAndTheSameIdInVersionTwoIsPrepared)
{
    scripted.answerPings = false;
    manager.initIpPolling();
    LogCapture log;
    const QHostAddress address = loopbackAddressOfThisProcess();
    emit exchanger->onlineStateChanged(address, 0xA1B2C3D4, Zan::AbstractHeader::V1, true);
    emit exchanger->newProtocolStarted(address, 0xA1B2C3D4, Zan::AbstractHeader::V1);
    EXPECT_TRUE(log.has(QtWarningMsg, {"onlineStateChanged: Ignoring unsupported pv#"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"registerNewProtocol: Ignoring unsupported pv#"}));
    QTest::qWait(100);
    EXPECT_EQ(scripted.receivedOfType(Zan::BasicHeader::MsgDeviceData), 0);
    scripted.answerPings = true;
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }));
    EXPECT_NE(manager.deviceForUniqueId(0xA1B2C3D4), nullptr);
}

TEST_F(DeviceDiscoveryTest, FailedQueryIsRetriedOnceAfterTheInterval)
{
    scripted.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Silent, {}, {}});
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return scripted.receivedOfType(Zan::BasicHeader::MsgDeviceData) >= 1; }));
    // The query times out after some 60 ms (and its resends); the retry waits 250 ms more.
    QTest::qWait(150);
    const int firstAttempt = scripted.receivedOfType(Zan::BasicHeader::MsgDeviceData);
    EXPECT_EQ(manager.deviceForUniqueId(0xA1B2C3D4), nullptr);
    scripted.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Reply, {}, deviceDataAnswer(64, "Late")});
    ASSERT_TRUE(waitFor([&] { return found.count() == 1; }, 3000));
    EXPECT_GT(scripted.receivedOfType(Zan::BasicHeader::MsgDeviceData), firstAttempt);
    EXPECT_EQ(manager.deviceForUniqueId(0xA1B2C3D4)->name(), QStringLiteral("Late"));
}

TEST_F(DeviceDiscoveryTest, DeviceAnsweringFromASecondAddressMovesWithAWarning)
{
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }));
    Zan::DirectlyConnectedDevice *device = manager.deviceForUniqueId(0xA1B2C3D4);
    ASSERT_NE(device, nullptr);

    LogCapture log;
    // The first host falls silent; the same unique id answers from another address.
    scripted.answerPings = false;
    ScriptedUdpDevice second{secondDeviceIp(), localIp()};
    second.uniqueId = 0xA1B2C3D4;
    second.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Reply, {}, deviceDataAnswer(64, "Moved")});
    ASSERT_TRUE(waitFor([&] { return device->contactData().hostAddress() == secondDeviceIp(); }));
    EXPECT_TRUE(log.has(QtWarningMsg, {"moved:"}));
    EXPECT_EQ(manager.deviceForUniqueId(0xA1B2C3D4), device) << "the same object continues";
    EXPECT_EQ(manager.devices().size(), 1);
}

TEST(DeviceManagerSerialFilter, OnlyTheAmplifierAdapterUnlessNamedTtyUsb)
{
    struct Case
    {
        bool hasIds;
        quint16 vendor;
        quint16 product;
        const char *name;
        bool expected;
    };
    const Case cases[] = {
        {true, 0x1FC9, 0x80DD, "ttyACM0", true},
        {true, 0x1FC9, 0x80DD, "cu.usbmodem1", true},
        {true, 0x1FC9, 0x80DD, "tty.usbmodem1", false},
        {true, 0x1FC9, 0x80DD, "TTY.usbmodem1", true}, // case-sensitive
        {true, 0x1FC9, 0x0001, "ttyACM0", false},
        {true, 0x0403, 0x80DD, "ttyUSB0", false},
        {false, 0x1FC9, 0x80DD, "ttyS0", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Qel::DeviceManager::isDiscoverableSerialPort(c.hasIds, c.vendor, c.product, QString::fromLatin1(c.name)),
                  c.expected)
            << c.name << " " << std::hex << c.vendor << ":" << c.product;
}

TEST_F(DeviceDiscoveryTest, AnnouncingTwiceKeepsOneEntry)
{
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }));
    Zan::DirectlyConnectedDevice *device = manager.deviceForUniqueId(0xA1B2C3D4);
    manager.injectDevice(device);
    EXPECT_EQ(manager.devices().size(), 1);
    EXPECT_GE(found.count(), 2);
}
