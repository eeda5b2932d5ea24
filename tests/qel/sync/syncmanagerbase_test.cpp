/*
 * Tests the part of the sync manager that the amplifier families share: the pulses that keep a
 * connection up and the link states derived from them. A small subclass notes which resyncs it is
 * asked for, while a scripted device receives the pulses over a loopback connection and answers
 * them. The tests register interests, let them go out of scope or take the device over, and
 * compare the link states with the pulses that arrived. Pulses run on real timers, so the checks
 * wait for a state or allow for one periodic pulse more.
 */
#include "qel/sync/syncmanagerbase.h"

#include "support/loopbackfixture.h"
#include "zan/devices/simplecommandrequest.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using Cat = Qel::AbstractSyncManager::LinkCategory;
using State = Qel::AbstractSyncManager::LinkState;
using Answer = ScriptedUdpDevice::Answer;

namespace {

// The family part reduced to recording which resync it was asked for.
class BaseOnlyManager : public Qel::SyncManagerBase
{
public:
    using SyncManagerBase::SyncManagerBase;

    // Calls onSuccess before it returns, so a preset resync counts as done at once; the failure
    // callback is never used.
    void resyncPreset(std::function<void()> onSuccess, std::function<void()>) override
    {
        calls << QStringLiteral("preset");
        onSuccess();
    }
    const Zan::PresetDescription *userPresetDescription() const override { return nullptr; }
    // Also the list of categories a disconnect has to reset, which the connection test goes
    // through one by one.
    QVector<LinkCategory> supportedCategories() const override
    {
        return {Connection, PresetList, DeviceData, XoverPresetInfoList, ActivePreset, Monitoring};
    }
    QString presetNamingSuggestion() const override { return {}; }
    Zan::AbstractRequest *submitCurrentAsNewPreset(const QString &) override { return nullptr; }
    Zan::AbstractRequest *submitNewPreset(std::unique_ptr<Zan::DPreset>) override { return nullptr; }
    Zan::AbstractRequest *submitNewRawPreset(const QVector<QByteArray> &, bool) override { return nullptr; }
    Zan::AbstractRequest *submitUserInput(std::variant<Zan::UserInputType, Zan::InputSelectPlus>) override
    {
        return nullptr;
    }
    Zan::AbstractRequest *selectPresetInternal(Zan::PresetInfoList::Index) override { return nullptr; }
    // Only notes the call and reports no result, as does resyncDeviceData.
    void resyncPresetList() override { calls << QStringLiteral("list"); }
    void resyncDeviceData() override { calls << QStringLiteral("data"); }

    // Resyncs in the order they were requested; tests compare the order as well.
    QStringList calls;
};

class SyncManagerBaseTest : public LoopbackDeviceTest
{
protected:
    void SetUp() override
    {
        LoopbackDeviceTest::SetUp();
        // Without a scripted answer to the pulse the connection would not reach InSync.
        scripted.answers.insert(Zan::BasicHeader::MsgLiveModePulse, Answer{});
        // The first value is the pulse interval, the second the time-out that travels inside each
        // pulse.
        manager.setPulseTimings(100ms, 7000ms);
    }

    // (force, time-out ms, monitoring period) of every pulse the device received.
    QList<std::tuple<bool, int, int>> pulses() const
    {
        QList<std::tuple<bool, int, int>> list;
        // Byte 1 is the force flag, bytes 2 and 3 the time-out with the low byte first, byte 4 the
        // monitoring period: 7000 ms arrives as 58 1b. The casts to quint8 keep bytes from 0x80 up
        // from turning negative.
        for (const QByteArray &d : receivedMsgData(Zan::BasicHeader::MsgLiveModePulse))
            list << std::make_tuple(d.at(1) != 0, quint8(d.at(2)) | quint8(d.at(3)) << 8, int(quint8(d.at(4))));
        return list;
    }

    BaseOnlyManager manager{&device};
};

} // namespace

TEST_F(SyncManagerBaseTest, ConnectionInterestStartsPulsingAndFollowsThePulser)
{
    QSignalSpy changed(&manager, &Qel::AbstractSyncManager::linkStateChanged);
    Qel::SyncInterest interest({Cat::Connection, Cat::DeviceData, Cat::PresetList}, &manager);
    EXPECT_EQ(changed.count(), 1);
    // The list is asked for before the data, although the interest names DeviceData first.
    EXPECT_EQ(manager.calls, (QStringList{QStringLiteral("list"), QStringLiteral("data")}));
    EXPECT_EQ(manager.currentLinkStateForCategory(Cat::Connection), State::Syncing);
    ASSERT_TRUE(waitFor([&] { return manager.currentLinkStateForCategory(Cat::Connection) == State::InSync; }));
    ASSERT_FALSE(pulses().isEmpty());
    EXPECT_EQ(pulses().first(), std::make_tuple(false, 7000, 0));

    // A connected pulser is left alone.
    const int before = pulses().size();
    manager.resyncCategory(Cat::Connection);
    // At 20 ms against an interval of 100 ms, at most one periodic pulse can fall into the wait; a
    // restarted pulser would add its own.
    QTest::qWait(20);
    EXPECT_LE(pulses().size(), before + 1) << "only the periodic pulse may follow";

    // Disconnected: every supported category is reset with one signal.
    changed.clear();
    manager.stopConnection();
    EXPECT_EQ(changed.count(), 1);
    for (Cat c : manager.supportedCategories())
        EXPECT_EQ(manager.currentLinkStateForCategory(c), State::OutOfSync) << int(c);
}

TEST_F(SyncManagerBaseTest, OfflineDeviceStartsPulsingWhenItComesOnline)
{
    // Set without a signal, before the interest exists, so the manager finds the device offline
    // when it is asked to connect.
    device.status = QBitArray(1, false);
    Qel::SyncInterest interest({Cat::Connection}, &manager);
    QTest::qWait(30);
    EXPECT_TRUE(pulses().isEmpty());
    device.status = QBitArray(1, true);
    emit device.onlineStateChanged(&device);
    ASSERT_TRUE(waitFor([&] { return !pulses().isEmpty(); }));
    EXPECT_EQ(std::get<0>(pulses().first()), false);
}

// Monitoring has no resync of its own. Its interest puts a period of 10 into the pulses, and its
// state copies that of the connection, so it is InSync at once here.
TEST_F(SyncManagerBaseTest, MonitoringInterestSetsThePeriodAndMirrorsTheConnection)
{
    Qel::SyncInterest connection({Cat::Connection}, &manager);
    ASSERT_TRUE(waitFor([&] { return manager.currentLinkStateForCategory(Cat::Connection) == State::InSync; }));
    {
        Qel::SyncInterest monitoring({Cat::Monitoring}, &manager);
        EXPECT_EQ(manager.monitoringPeriod(), 10);
        EXPECT_EQ(manager.currentLinkStateForCategory(Cat::Monitoring), State::InSync);
        ASSERT_TRUE(waitFor([&] { return !pulses().isEmpty() && std::get<2>(pulses().last()) == 10; }));
        manager.calls.clear();
        manager.resyncCategory(Cat::Monitoring);
        manager.resyncCategory(Cat::XoverPresetInfoList);
        EXPECT_TRUE(manager.calls.isEmpty());
    }
    // The inner interest has ended with its scope: the period returns to 0 and Monitoring is
    // OutOfSync, though the connection is still wanted.
    EXPECT_EQ(manager.monitoringPeriod(), 0);
    EXPECT_EQ(manager.currentLinkStateForCategory(Cat::Monitoring), State::OutOfSync);
}

TEST_F(SyncManagerBaseTest, TakeOverForcesTheFirstPulse)
{
    // Held in a QPointer, so it turns null instead of dangling if the request deletes itself when
    // done.
    QPointer<Zan::AbstractRequest> first = manager.takeOver();
    ASSERT_FALSE(first.isNull());
    ASSERT_TRUE(waitFor([&] { return !pulses().isEmpty(); }));
    // The force flag sets a takeover apart from a plain interest, whose first pulse carries false.
    EXPECT_EQ(std::get<0>(pulses().first()), true);
}
