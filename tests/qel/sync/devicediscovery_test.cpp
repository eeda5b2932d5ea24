#include "qel/sync/devicemanager.h"

#include "support/deviceids.h"
#include "support/projecttestsupport.h"
#include "support/logcapture.h"
#include "support/scriptedudpdevice.h"
#include "support/waitfor.h"
#include "zan/common/logthrottle.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "support/quickexchanger.h"
#include "zan/protocol/abstractdeprotocol.h"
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
        scripted.uniqueId = 0xA1B2C3D4_uid;
        scripted.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Reply, {}, deviceDataAnswer(Zan::DeviceTypeId(64), "Front")});
    }

    Qel::DCRUniversal *repository() { return const_cast<Qel::DCRUniversal *>(projectTestRepository()); }
    // Device-data queries the device saw; a resend repeats its sequence number.
    int deviceDataQueries() const
    {
        QSet<quint16> seqNos;
        for (const QByteArray &d : scripted.received)
            if (Zan::hasBasicHeader(d) && Zan::BasicHeader(d).msgType() == Zan::BasicHeader::MsgDeviceData)
                seqNos.insert(Zan::BasicHeader(d).seqNo());
        return seqNos.size();
    }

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
    Zan::DirectlyConnectedDevice *device = manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4));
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
    emit exchanger->onlineStateChanged(address, Zan::DeviceUniqueId(0xA1B2C3D4), Zan::AbstractHeader::V1, true);
    emit exchanger->newProtocolStarted(address, Zan::DeviceUniqueId(0xA1B2C3D4), Zan::AbstractHeader::V1);
    EXPECT_TRUE(log.has(QtWarningMsg, {"onlineStateChanged: Ignoring unsupported pv#"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"registerNewProtocol: Ignoring unsupported pv#"}));
    QTest::qWait(100);
    EXPECT_EQ(scripted.receivedOfType(Zan::BasicHeader::MsgDeviceData), 0);
    scripted.answerPings = true;
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }));
    EXPECT_NE(manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4)), nullptr);
}

TEST_F(DeviceDiscoveryTest, FailedQueryIsRetriedOnceAfterTheInterval)
{
    scripted.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Silent, {}, {}});
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return scripted.receivedOfType(Zan::BasicHeader::MsgDeviceData) >= 1; }));
    // The query times out after some 60 ms (and its resends); the retry waits 250 ms more.
    QTest::qWait(150);
    const int firstAttempt = scripted.receivedOfType(Zan::BasicHeader::MsgDeviceData);
    EXPECT_EQ(manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4)), nullptr);
    scripted.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Reply, {}, deviceDataAnswer(Zan::DeviceTypeId(64), "Late")});
    ASSERT_TRUE(waitFor([&] { return found.count() == 1; }, 3000));
    EXPECT_GT(scripted.receivedOfType(Zan::BasicHeader::MsgDeviceData), firstAttempt);
    EXPECT_EQ(manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4))->name(), QStringLiteral("Late"));
}

TEST_F(DeviceDiscoveryTest, DeviceAnsweringFromASecondAddressMovesWithAWarning)
{
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }));
    Zan::DirectlyConnectedDevice *device = manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4));
    ASSERT_NE(device, nullptr);

    LogCapture log;
    // The first host falls silent; the same unique id answers from another address.
    scripted.answerPings = false;
    ScriptedUdpDevice second{secondDeviceIp(), localIp()};
    second.uniqueId = 0xA1B2C3D4_uid;
    second.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Reply, {}, deviceDataAnswer(Zan::DeviceTypeId(64), "Moved")});
    // Once the first host's 5 s watchdog has run out, the second is asked and answers.
    ASSERT_TRUE(waitFor([&] { return device->contactData().hostAddress() == secondDeviceIp(); }, 10000));
    EXPECT_TRUE(log.has(QtWarningMsg, {"moved:"}));
    EXPECT_EQ(manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4)), device) << "the same object continues";
    EXPECT_EQ(manager.devices().size(), 1);
}

namespace {

// As QuickExchanger, with a short on-line watchdog: a silent host goes offline in 300 ms.
class QuickWatchdogExchanger : public QuickExchanger
{
public:
    using QuickExchanger::QuickExchanger;

protected:
    Zan::AbstractDEProtocol *createProtocol(int version) override
    {
        Zan::AbstractDEProtocol *p = QuickExchanger::createProtocol(version);
        if (p)
            p->setConnectionTimeoutMs(300);
        return p;
    }
};

} // namespace

// Another host that claims a known device's id is queried first, and not while the device still answers
// where it is: a forged datagram from an address that then falls silent leaves the device where it
// answers; a host that answers everything under the id takes it only once the first host has gone.
TEST(DeviceDiscoveryClaims, AKnownDeviceMovesOnlyToAnAddressThatAnswersOnceItsOwnFallsSilent)
{
    auto *exchanger = new QuickWatchdogExchanger(localIp(), Zan::AbstractHeader::V2);
    exchanger->setPollIntervalMs(50);
    exchanger->setWatchlist({loopbackAddressOfThisProcess(), secondDeviceIp()});
    Qel::DeviceManager manager{const_cast<Qel::DCRUniversal *>(projectTestRepository()), exchanger,
                               new Zan::SlipDataExchanger};
    ScriptedUdpDevice real{loopbackAddressOfThisProcess(), localIp()};
    real.uniqueId = 0xA1B2C3D4_uid;
    real.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Reply, {}, deviceDataAnswer(Zan::DeviceTypeId(64), "Front")});
    ScriptedUdpDevice other{secondDeviceIp(), localIp()};
    other.uniqueId = real.uniqueId;
    other.answerPings = false;
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return manager.deviceForUniqueId(real.uniqueId) != nullptr; }));
    Zan::DirectlyConnectedDevice *device = manager.deviceForUniqueId(real.uniqueId);
    ASSERT_TRUE(waitFor([&] { return other.peerPort != 0; }));

    // One forged ping answer, then silence: longer than the watchdog of either address.
    other.reply(0x7000, 0, true);
    QTest::qWait(1000);
    EXPECT_EQ(device->contactData().hostAddress(), loopbackAddressOfThisProcess());
    EXPECT_TRUE(device->isOnline());

    // A host answering pings and queries under the id waits while the device answers where it is...
    other.answerPings = true;
    other.answers = real.answers;
    QTest::qWait(1000);
    EXPECT_EQ(device->contactData().hostAddress(), loopbackAddressOfThisProcess());
    EXPECT_TRUE(device->isOnline());

    // ...and takes it once that falls silent.
    real.answerPings = false;
    real.answers.clear();
    ASSERT_TRUE(waitFor([&] { return device->contactData().hostAddress() == secondDeviceIp(); }, 3000));
    EXPECT_TRUE(waitFor([&] { return device->isOnline(); }));
    EXPECT_EQ(manager.deviceForUniqueId(real.uniqueId), device);
}

namespace {

int preparedOrKnownDevices(const Qel::DeviceManager &manager)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return manager.findChildren<Zan::DirectlyConnectedDevice *>().size();
}

int linesWith(const LogCapture &log, const char *text)
{
    return log.messages({QtDebugMsg, QtWarningMsg, QtCriticalMsg}).filter(QLatin1String(text)).size();
}

} // namespace

// Reports of unseen ids, as a hostile sender makes them: one sender prepares one device at a time, all
// senders together at most MaxPreparedDevices, and each sender's faults are logged once, up to the
// allowance of their kind: ever new senders do not add a line each.
TEST_F(DeviceDiscoveryTest, ReportsOfUnseenIdsPrepareBoundedDevicesAndWarnOncePerSender)
{
    scripted.answerPings = false;
    manager.initIpPolling();
    LogCapture log;
    const quint32 base = QHostAddress(QStringLiteral("127.0.3.0")).toIPv4Address();
    const QHostAddress oneSender(base);
    for (quint32 id = 1; id <= 200; ++id)
        emit exchanger->onlineStateChanged(oneSender, Zan::DeviceUniqueId(id), Zan::AbstractHeader::V2, true);
    EXPECT_EQ(preparedOrKnownDevices(manager), 1);

    const int senders = Qel::DeviceManager::MaxPreparedDevices + 40;
    for (int i = 1; i <= senders; ++i)
        emit exchanger->onlineStateChanged(QHostAddress(base + 256 + quint32(i)),
                                           Zan::DeviceUniqueId(1000 + quint32(i)), Zan::AbstractHeader::V2, true);
    EXPECT_EQ(preparedOrKnownDevices(manager), Qel::DeviceManager::MaxPreparedDevices);
    // One per refused sender (41) until the kind's allowance is used up, which one line tells.
    EXPECT_EQ(linesWith(log, "devices are being prepared"), Zan::LogThrottle::DefaultLinesPerKind);
    EXPECT_EQ(linesWith(log, "Further \"not preparing\" warnings are dropped"), 1);

    for (quint32 id = 5000; id < 5100; ++id)
        emit exchanger->onlineStateChanged(QHostAddress(base + 255), Zan::DeviceUniqueId(id), Zan::AbstractHeader::V2, false);
    EXPECT_EQ(linesWith(log, "not found in uninitialized list."), 1);
    EXPECT_TRUE(found.isEmpty());
}

// A device that answers pings but never its device-data query is dropped after its queries; nothing
// of it stays behind.
TEST_F(DeviceDiscoveryTest, PreparedDeviceThatNeverAnswersIsDroppedAfterItsQueries)
{
    manager.setIntervals({300ms, 20ms});
    scripted.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Silent, {}, {}});
    LogCapture log;
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return log.has(QtWarningMsg, {"dropped: no answer to"}); }, 10000)) << log.text().toStdString();
    EXPECT_TRUE(waitFor([&] { return preparedOrKnownDevices(manager) == 0; }));
    QTest::qWait(300);
    EXPECT_EQ(deviceDataQueries(), Qel::DeviceManager::MaxQueryAttempts);
    EXPECT_TRUE(found.isEmpty());
}

// Datagrams under other ids from a known device's address, while it answers there, are someone else's:
// the device stays online, nothing else is prepared, and the flood leaves one warning.
TEST_F(DeviceDiscoveryTest, WrongIdsFromAKnownDevicesAddressAreIgnoredWhileItAnswers)
{
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }));
    Zan::DirectlyConnectedDevice *device = manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4));
    QSignalSpy reports(exchanger, &Zan::IpDataExchanger::onlineStateChanged);
    LogCapture log;
    for (quint32 id = 1; id <= 50; ++id) {
        scripted.uniqueId = Zan::DeviceUniqueId(id);
        scripted.reply(quint16(0x6000 + id), 0, true);
        scripted.uniqueId = 0xA1B2C3D4_uid;
        QTest::qWait(2);
    }
    QTest::qWait(200);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(device->isOnline());
    EXPECT_EQ(preparedOrKnownDevices(manager), 1);
    EXPECT_EQ(linesWith(log, "Ignoring a datagram with uniqueId"), 1);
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
    Zan::DirectlyConnectedDevice *device = manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4));
    manager.injectDevice(device);
    EXPECT_EQ(manager.devices().size(), 1);
    EXPECT_GE(found.count(), 2);
}

// Found, read and initialised with a user-base syncer; later reports only change its contact and
// state, and an offline report of an id never seen is logged.
TEST_F(DeviceDiscoveryTest, FollowsReportsOfAnInitialisedDevice)
{
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return found.count() >= 1; }));
    Zan::DirectlyConnectedDevice *device = manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->nComponents(), 1);
    EXPECT_NE(qobject_cast<Zan::PresetListSyncerUserBase *>(device->presetListSyncer()), nullptr);
    EXPECT_EQ(manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4 + 1)), nullptr);

    const QHostAddress deviceIp = loopbackAddressOfThisProcess();
    const QHostAddress moved(QStringLiteral("127.0.0.254"));
    struct Report
    {
        const char *name;
        QHostAddress addr;
        bool online;
        QHostAddress contactAfter;
        bool aliveAfter;
        bool reloads;
    };
    const Report reports[] = {
        {"online where it is", deviceIp, true, deviceIp, true, true},
        // Nothing answers there: a report alone moves nothing.
        {"online elsewhere", moved, true, deviceIp, true, false},
        {"offline where it is", deviceIp, false, deviceIp, false, false},
        {"offline from the other address", moved, false, deviceIp, false, false},
        {"back", deviceIp, true, deviceIp, true, true},
    };
    for (const Report &r : reports) {
        SCOPED_TRACE(r.name);
        const int queries = deviceDataQueries();
        emit exchanger->onlineStateChanged(r.addr, Zan::DeviceUniqueId(0xA1B2C3D4), Zan::AbstractHeader::V2, r.online);
        EXPECT_EQ(device->contactData().hostAddress(), r.contactAfter);
        EXPECT_EQ(device->isOnline(), r.aliveAfter);
        if (r.reloads && r.contactAfter == deviceIp) {
            EXPECT_TRUE(waitFor([&] { return deviceDataQueries() > queries; }));
        }
    }
    EXPECT_EQ(found.count(), 1);

    LogCapture log;
    emit exchanger->onlineStateChanged(deviceIp, Zan::DeviceUniqueId(0xA1B2C3D4 + 7), Zan::AbstractHeader::V2, false);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"not found in uninitialized list."}));
    EXPECT_EQ(manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4 + 7)), nullptr);
}

// A new online report of a device whose query failed asks it again at once, without waiting for
// the retry, and then it is found.
TEST_F(DeviceDiscoveryTest, NewReportOfAnUnansweredDeviceAsksAgain)
{
    LogCapture log;
    manager.setIntervals({300ms, 60s});
    scripted.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Silent, {}, {}});
    manager.initIpPolling();
    ASSERT_TRUE(waitFor([&] { return log.has(QtDebugMsg, {"Retry in"}); }, 10000)) << log.text().toStdString();
    EXPECT_TRUE(found.isEmpty());

    scripted.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Reply, {}, deviceDataAnswer(Zan::DeviceTypeId(64), "Late")});
    emit exchanger->onlineStateChanged(loopbackAddressOfThisProcess(), Zan::DeviceUniqueId(0xA1B2C3D4), Zan::AbstractHeader::V2, true);
    ASSERT_TRUE(waitFor([&] { return found.count() == 1; }));
    EXPECT_EQ(manager.deviceForUniqueId(Zan::DeviceUniqueId(0xA1B2C3D4))->name(), QStringLiteral("Late"));
}

// A retry pending when the manager goes is gone with it, and with the device it would have asked.
TEST_F(DeviceDiscoveryTest, PendingRetryDiesWithTheManager)
{
    LogCapture log;
    scripted.answers.insert(Zan::BasicHeader::MsgDeviceData, Answer{Answer::Silent, {}, {}});
    auto *ownExchanger = new QuickExchanger(localIp(), Zan::AbstractHeader::V2);
    ownExchanger->setPollIntervalMs(50);
    ownExchanger->setWatchlist({loopbackAddressOfThisProcess()});
    auto owned = std::make_unique<Qel::DeviceManager>(repository(), ownExchanger, new Zan::SlipDataExchanger);
    owned->setIntervals({300ms, 150ms});
    owned->initIpPolling();
    ASSERT_TRUE(waitFor([&] { return log.has(QtDebugMsg, {"Retry in"}); }, 10000));
    owned.reset();
    QTest::qWait(300);
    EXPECT_EQ(deviceDataQueries(), 1);
}
