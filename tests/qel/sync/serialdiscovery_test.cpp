// Serial discovery against a virtual device at the far end of a pseudo-terminal pair (socat): the program
// opens one end as its serial line, the device answers on the other in SLIP frames.

#include "qel/sync/devicemanager.h"

#include "support/deviceids.h"
#include "support/jovdevicefixture.h"
#include "support/logcapture.h"
#include "support/loopback.h"
#include "support/serialtestports.h"
#include "support/virtualdevicepeer.h"
#include "support/waitfor.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/protocol/ipdataexchanger.h"
#include "zan/protocol/slipdataexchanger.h"
#include "zan/protocol/slipport.h"
#include "zan/protocol/slipudpport.h"

#include <QSerialPort>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The serial transport on one end of the pair, whatever port it is asked for (the system does not list
// pseudo-terminals as serial ports).
class PtyExchanger : public Zan::SlipDataExchanger
{
public:
    explicit PtyExchanger(QString path) : m_path(std::move(path)) {}
    int linesOpened = 0;

protected:
    Zan::SlipUdpPort *createPort(const QSerialPortInfo &) override
    {
        ++linesOpened;
        auto *serial = new QSerialPort;
        serial->setPortName(m_path);
        return new Zan::SlipUdpPort(new Zan::SlipPort(serial), LocalPort);
    }

private:
    QString m_path;
};

class SerialDiscoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_PTY_PAIR(pty);
        auto *far = new QSerialPort;
        far->setPortName(pty.second());
        peer = std::make_unique<VirtualDevicePeer>(
            jov.get(), new Zan::SlipUdpPort(new Zan::SlipPort(far), Zan::SlipDataExchanger::DevicePort));
        exchanger = new PtyExchanger(pty.first());
        // No network transport is started: the interface address is loopback and no polling begins.
        manager = std::make_unique<Qel::DeviceManager>(
            const_cast<Qel::DCRUniversal *>(projectTestRepository()),
            new Zan::IpDataExchanger(QHostAddress(QStringLiteral("127.0.0.1")), Zan::AbstractHeader::V2), exchanger);
        manager->setIntervals({50ms, 250ms});
        manager->setSerialPortLister([this] { return ports; });
    }

    PtyPair pty;
    LogCapture log;
    std::unique_ptr<Qel::JovMockDevice> jov = JovDeviceFixture::device(0xFFFF0042_uid);
    std::unique_ptr<VirtualDevicePeer> peer;
    PtyExchanger *exchanger = nullptr;
    std::unique_ptr<Qel::DeviceManager> manager;
    // What the system lists: one adapter while the device is plugged in.
    QList<QSerialPortInfo> ports{QSerialPortInfo()};
};

} // namespace

TEST_F(SerialDiscoveryTest, DeviceOnTheLineIsFoundOnceAndGoesNotAliveWhenItsPortDisappears)
{
    QSignalSpy found(manager.get(), &Qel::DeviceManager::deviceFound);
    manager->initSerialPolling();
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }, 10000)) << log.text().toStdString();
    Zan::DirectlyConnectedDevice *device = manager->deviceForUniqueId(Zan::DeviceUniqueId(0xFFFF0042));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name(), QStringLiteral("Mock Device"));
    EXPECT_TRUE(device->isOnline());
    EXPECT_NE(manager->syncerForDevice(device), nullptr);
    // Later polls find the same port: no second query, no second device.
    const int queries = peer->commandsExecuted();
    QTest::qWait(200);
    EXPECT_EQ(manager->devices().size(), 1);
    EXPECT_EQ(found.count(), 1);
    EXPECT_LE(peer->commandsExecuted() - queries, 10) << "only the sync manager's own traffic";

    // Unplugged: the device has no network address to continue on, so its connection ends.
    ports.clear();
    ASSERT_TRUE(waitFor([&] { return !device->isOnline(); }, 3000));
    EXPECT_TRUE(manager->activeSerialPorts().isEmpty());
    EXPECT_EQ(manager->deviceForUniqueId(Zan::DeviceUniqueId(0xFFFF0042)), device) << "the object stays for a later return";
}

TEST_F(SerialDiscoveryTest, DeviceKnownOnTheNetworkContinuesThereWhenItsPortDisappears)
{
    // The same device also answers on this process's loopback address.
    VirtualDevicePeer udp(jov.get(), loopbackAddressOfThisProcess());
    manager->ipDataExchanger()->setPollIntervalMs(50);
    manager->ipDataExchanger()->setWatchlist({loopbackAddressOfThisProcess()});
    manager->initIpPolling();
    ASSERT_TRUE(waitFor([&] { return manager->deviceForUniqueId(Zan::DeviceUniqueId(0xFFFF0042)) != nullptr; }, 10000))
        << log.text().toStdString();
    Zan::DirectlyConnectedDevice *device = manager->deviceForUniqueId(Zan::DeviceUniqueId(0xFFFF0042));
    EXPECT_EQ(device->contactData().hostAddress(), loopbackAddressOfThisProcess());

    // Plugged in: the serial line takes over the same object.
    manager->initSerialPolling();
    ASSERT_TRUE(waitFor([&] { return device->communicator() == exchanger; }, 10000)) << log.text().toStdString();
    EXPECT_TRUE(device->contactData().hostAddress().isNull());
    EXPECT_EQ(manager->devices().size(), 1);

    // Unplugged: back on its network address, still alive.
    ports.clear();
    ASSERT_TRUE(waitFor([&] { return device->contactData().hostAddress() == loopbackAddressOfThisProcess(); }, 3000));
    EXPECT_EQ(device->communicator(), manager->ipDataExchanger());
    EXPECT_TRUE(device->isOnline());
    manager->ipDataExchanger()->stopSendingPing();
}
