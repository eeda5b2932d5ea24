#include "zan/devices/deviceconnectionmanager.h"

#include "zan/common/exception.h"
#include "zan/devices/devicegroup.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsynceruserbase.h"

#include "quickexchanger.h"

#include "support/logcapture.h"
#include "support/scriptedudpdevice.h"
#include "support/testrepository.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using Zan::DeviceConnectionManager;
using Zan::DirectlyConnectedDevice;
using Answer = ScriptedUdpDevice::Answer;

// The manager over the real network transport: the exchanger on 127.0.0.1 finds a scripted device
// on this process's own loopback address at port 5001. Nothing leaves loopback.
namespace {

const QHostAddress LocalIp(QStringLiteral("127.0.0.1"));
const QHostAddress DeviceIp = loopbackAddressOfThisProcess();
constexpr quint32 Uid = 0x00ABCDEF;
constexpr quint8 MsgDeviceData = 2;
constexpr quint8 MsgPresetList = 3;

// A version-2 device data answer: status word, the record, no extension.
QByteArray deviceDataAnswer(const char *name)
{
    Zan::tDeviceData r;
    qstrncpy(r.name.data(), name, r.name.size());
    r.typeId = 30;
    return QByteArray(2, '\0') + r.toBytes();
}

class DeviceConnectionManagerTest : public ::testing::Test
{
protected:
    DeviceConnectionManagerTest() { scripted.uniqueId = Uid; }

    std::unique_ptr<DeviceConnectionManager> makeManager(bool presetListFlag, int firstRetry_ms, int maxRetries)
    {
        auto exchanger = std::make_unique<QuickExchanger>(LocalIp, Zan::AbstractHeader::V2);
        exchanger->setPollIntervalMs(50);
        exchanger->setWatchlist({DeviceIp});
        auto manager = std::make_unique<DeviceConnectionManager>(&repository, std::move(exchanger), presetListFlag);
        manager->setRetryInterval(firstRetry_ms, maxRetries);
        return manager;
    }
    // Device-data queries the device saw; a resend repeats its sequence number.
    int deviceDataQueries() const
    {
        QSet<quint16> seqNos;
        for (const QByteArray &d : scripted.received)
            if (Zan::hasBasicHeader(d) && Zan::BasicHeader(d).msgType() == MsgDeviceData)
                seqNos.insert(Zan::BasicHeader(d).seqNo());
        return seqNos.size();
    }

    ScriptedUdpDevice scripted{DeviceIp, LocalIp};
    TestRepository repository;
};

} // namespace

// Found, read, initialised with a user-base syncer and announced; with the preset-list flag its list
// is read and every list it gets announces it initialised. Later reports only change its contact
// and state.
TEST_F(DeviceConnectionManagerTest, FindsInitialisesAndFollowsADevice)
{
    scripted.answers.insert(MsgDeviceData, Answer{Answer::Reply, {}, deviceDataAnswer("Stage left")});
    auto manager = makeManager(true, 10, 3);
    QList<Zan::Device *> found;
    QList<Zan::Device *> initialised;
    QObject::connect(manager.get(), &DeviceConnectionManager::newDeviceFound, [&](Zan::Device *d) { found << d; });
    QObject::connect(manager.get(), &DeviceConnectionManager::newDeviceInitialized,
                     [&](Zan::Device *d) { initialised << d; });
    ASSERT_TRUE(waitFor([&] { return found.size() == 1; }));
    auto *device = qobject_cast<DirectlyConnectedDevice *>(manager->getDeviceObject(Uid));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(found, QList<Zan::Device *>{device});
    EXPECT_EQ(device->name(), QStringLiteral("Stage left"));
    EXPECT_EQ(device->nComponents(), 1);
    EXPECT_NE(qobject_cast<Zan::PresetListSyncerUserBase *>(device->presetListSyncer()), nullptr);
    EXPECT_EQ(manager->devices(), QList<Zan::Device *>{device});
    ASSERT_TRUE(waitFor([&] { return scripted.receivedOfType(MsgPresetList) > 0; }));
    EXPECT_TRUE(initialised.isEmpty());
    emit device->presetListSyncer()->retrievedPresetList(device);
    EXPECT_EQ(initialised, QList<Zan::Device *>{device});
    EXPECT_EQ(manager->getDeviceObject(Uid + 1), nullptr);

    const int version = device->protocolVersion();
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
        {"online where it is", DeviceIp, true, DeviceIp, true, true},
        {"online elsewhere", moved, true, moved, true, true},
        {"offline from the old address", DeviceIp, false, moved, true, false},
        {"offline where it is", moved, false, moved, false, false},
        {"back", DeviceIp, true, DeviceIp, true, true},
    };
    for (const Report &r : reports) {
        SCOPED_TRACE(r.name);
        const int queries = deviceDataQueries();
        manager->onOnlineStateChanged(r.addr, Uid, version, r.online);
        EXPECT_EQ(device->contactData().hostAddress(), r.contactAfter);
        EXPECT_EQ(device->isOnline(), r.aliveAfter);
        if (r.reloads && r.contactAfter == DeviceIp) {
            EXPECT_TRUE(waitFor([&] { return deviceDataQueries() > queries; }));
        }
    }
    EXPECT_EQ(found.size(), 1);

    LogCapture log;
    manager->onOnlineStateChanged(DeviceIp, Uid + 7, version, false);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"not found in uninitialized list."}));
    EXPECT_EQ(manager->getDeviceObject(Uid + 7), nullptr);

    Zan::DeviceGroup *group = manager->groupDevices({device});
    EXPECT_EQ(found.size(), 2);
    EXPECT_EQ(initialised.last(), group);
    EXPECT_EQ(manager->devices().size(), 1);
    EXPECT_THROW(manager->groupDevices({}), Zan::Exception);
}

// A device that never answers its data query is asked again with growing pauses, a limited number
// of times; a new report of the device starts over, and then it is found.
TEST_F(DeviceConnectionManagerTest, RetriesBackOffAndStop)
{
    LogCapture log;
    auto manager = makeManager(false, 10, 3);
    QSignalSpy found(manager.get(), &DeviceConnectionManager::newDeviceFound);
    ASSERT_TRUE(waitFor([&] { return log.has(QtWarningMsg, {"after", "3", "retries"}); }, 10000)) << log.text().toStdString();
    EXPECT_EQ(deviceDataQueries(), 4);
    QStringList pauses;
    for (const QString &m : log.messages({QtDebugMsg}))
        if (m.contains(QStringLiteral("Retry in")))
            pauses << m.section(QStringLiteral("Retry in "), 1);
    EXPECT_EQ(pauses, (QStringList{"0.01 seconds.", "0.02 seconds.", "0.04 seconds."}));
    QTest::qWait(200);
    EXPECT_EQ(deviceDataQueries(), 4);
    EXPECT_TRUE(found.isEmpty());

    scripted.answers.insert(MsgDeviceData, Answer{Answer::Reply, {}, deviceDataAnswer("Late")});
    manager->onOnlineStateChanged(DeviceIp, Uid, Zan::AbstractHeader::V2, true);
    ASSERT_TRUE(waitFor([&] { return found.size() == 1; }));
    EXPECT_EQ(manager->getDeviceObject(Uid)->name(), QStringLiteral("Late"));
}

// A retry pending when the manager goes is gone with it, and with the device it would have asked.
TEST_F(DeviceConnectionManagerTest, PendingRetryDiesWithTheManager)
{
    LogCapture log;
    auto manager = makeManager(false, 150, 3);
    ASSERT_TRUE(waitFor([&] { return log.has(QtDebugMsg, {"Retry in"}); }, 10000));
    manager.reset();
    QTest::qWait(300);
    EXPECT_EQ(deviceDataQueries(), 1);
}
