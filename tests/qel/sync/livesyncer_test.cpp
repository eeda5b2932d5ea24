#include "qel/sync/livesyncer.h"

#include "support/deviceids.h"
#include "support/logcapture.h"
#include "support/testrepository.h"
#include "support/loopbackfixture.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>

using namespace std::chrono_literals;
using Answer = ScriptedUdpDevice::Answer;
using Qel::LiveSyncer;
using Zan::TIAddr;

namespace {

TIAddr addr(const QString &text)
{
    return TIAddr::fromString(text);
}

// A live syncer between an Amp2 global preset (four inputs, input 1 with four EQ bands) and a
// scripted device on loopback that acknowledges every live command.
class LiveSyncerTest : public LoopbackDeviceTest
{
protected:
    void SetUp() override
    {
        LoopbackDeviceTest::SetUp();
        TestRepository::initResources();
        scripted.answers.insert(Zan::BasicHeader::MsgLiveCommand, Answer{});
        Zan::tDeviceData record;
        record.typeId = 176_dti;
        device.data = Zan::DeviceData(record);
        preset = std::make_unique<Zan::DPreset>(repo.descriptionOfFile(QStringLiteral("dsp_amp_global.fax")));
        preset->setNChildren(addr(QStringLiteral("/device")), Zan::InputTag, 4);
        preset->setNChildren(addr(QStringLiteral("/device/input[1]")), Zan::EqTag, 4);
        syncer = std::make_unique<LiveSyncer>(preset.get(), &device);
        QObject::connect(syncer.get(), &LiveSyncer::syncStateChanged,
                         [this](LiveSyncer::State state, LiveSyncer::Reason reason) { states << qMakePair(state, reason); });
    }

    // The commands of every live message the device received, one group per message.
    QList<Zan::LiveCmdGroup> sentGroups() const
    {
        QList<Zan::LiveCmdGroup> groups;
        for (const QByteArray &d : scripted.received) {
            if (Zan::hasBasicHeader(d) && Zan::BasicHeader(d).msgType() == Zan::BasicHeader::MsgLiveCommand)
                groups << Zan::liveCmdGroupFromByteArray(Zan::BasicHeader(d).msgData());
        }
        return groups;
    }

    static QStringList addressesOf(const Zan::LiveCmdGroup &group)
    {
        QStringList texts;
        for (const Zan::LiveCmd &cmd : group)
            texts << Zan::addressFromMsg(cmd.first).toString();
        return texts;
    }

    void write(const QString &address, const QVariant &value)
    {
        preset->writeValue(addr(address), value, true);
    }

    bool settlesInSync()
    {
        return waitFor([&] { return syncer->state() == LiveSyncer::InSync && syncer->pendingRequestCount() == 0; });
    }

    TestRepository repo;
    std::unique_ptr<Zan::DPreset> preset;
    std::unique_ptr<LiveSyncer> syncer;
    // Every state change with its reason, in order.
    QList<QPair<LiveSyncer::State, LiveSyncer::Reason>> states;
};

const QStringList InputLeaves = {QStringLiteral("gain"), QStringLiteral("mute"), QStringLiteral("solo")};

QString inputLeaf(int n)
{
    return QStringLiteral("/device/input[%1]/%2").arg(n / 3).arg(InputLeaves.at(n % 3));
}

} // namespace

TEST_F(LiveSyncerTest, SingleCommandsTravelInGroupsOfAtMostTen)
{
    for (int count : {10, 11}) {
        SCOPED_TRACE(count);
        scripted.received.clear();
        syncer->setActive(true);
        for (int n = 0; n < count; ++n)
            write(inputLeaf(n), n % 3 == 0 ? QVariant(-double(n + 1)) : QVariant(true));
        EXPECT_EQ(syncer->state(), LiveSyncer::Syncing);
        ASSERT_TRUE(settlesInSync());
        QVector<int> sizes;
        for (const Zan::LiveCmdGroup &g : sentGroups())
            sizes << g.size();
        EXPECT_EQ(sizes, count == 10 ? QVector<int>({10}) : QVector<int>({10, 1}));
        // Reset the values for the next round without sending.
        syncer->setActive(false);
        for (int n = 0; n < count; ++n)
            write(inputLeaf(n), n % 3 == 0 ? QVariant(0.0) : QVariant(false));
    }
}

TEST_F(LiveSyncerTest, FiftyMovesOfOneSliderSendOneCommandWithTheLastValue)
{
    syncer->setActive(true);
    for (int i = 1; i <= 50; ++i)
        write(QStringLiteral("/device/input[2]/gain"), -0.5 * i);
    ASSERT_TRUE(settlesInSync());
    const QList<Zan::LiveCmdGroup> groups = sentGroups();
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups.first().size(), 1);
    const Zan::TreeItem *gain = preset->itemForAddress(addr(QStringLiteral("/device/input[2]/gain")));
    EXPECT_EQ(groups.first().first().first.value, quint32(gain->binaryValue()));
    EXPECT_DOUBLE_EQ(gain->data().toDouble(), -25.0);
}

TEST_F(LiveSyncerTest, InactiveSyncerIgnoresEdits)
{
    write(QStringLiteral("/device/input[0]/gain"), -3.0);
    EXPECT_TRUE(syncer->dirtyAddrs().isEmpty());
    EXPECT_EQ(states.size(), 0);
    QTest::qWait(200);
    EXPECT_TRUE(sentGroups().isEmpty());
}

// A refused edit, setActive(false) or presetAboutToChange drop what is queued: the device must not
// get a part of the edits while the owner believes the whole preset has to be transferred.
TEST_F(LiveSyncerTest, GoingInactiveDropsTheQueueAndOnlySetActiveLiftsIt)
{
    const std::vector<std::pair<const char *, std::function<void()>>> ways = {
        {"refused edit", [&] { syncer->onPresetValueChanged(addr(QStringLiteral("/device/input[0]/nr"))); }},
        {"setActive(false)", [&] { syncer->setActive(false); }},
        {"presetAboutToChange", [&] { emit preset->presetAboutToChange(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.first);
        scripted.received.clear();
        syncer->setActive(true);
        write(QStringLiteral("/device/input[0]/gain"), -1.0);
        write(QStringLiteral("/device/input[1]/mute"), true);
        way.second();
        EXPECT_EQ(syncer->state(), LiveSyncer::Inactive);
        EXPECT_TRUE(syncer->dirtyAddrs().isEmpty());
        QTest::qWait(250);
        EXPECT_TRUE(sentGroups().isEmpty());
        EXPECT_EQ(syncer->state(), LiveSyncer::Inactive);
        syncer->setActive(false);
        write(QStringLiteral("/device/input[0]/gain"), 0.0);
        write(QStringLiteral("/device/input[1]/mute"), false);
    }
}

TEST_F(LiveSyncerTest, RequestFinishingAfterDeactivationLeavesTheSyncerInactive)
{
    syncer->setActive(true);
    write(QStringLiteral("/device/input[0]/gain"), -1.0);
    syncer->syncAllDirtyAddrs();
    ASSERT_EQ(syncer->pendingRequestCount(), 1);
    syncer->setActive(false);
    ASSERT_TRUE(waitFor([&] { return syncer->pendingRequestCount() == 0; }));
    EXPECT_EQ(syncer->state(), LiveSyncer::Inactive);
}

TEST_F(LiveSyncerTest, EqBandRemovalRenumbersQueuedEditsAndGoesOutAfterThem)
{
    syncer->setActive(true);
    write(QStringLiteral("/device/input[1]/eq[1]/gain"), 3.0);
    write(QStringLiteral("/device/input[1]/eq[3]/gain"), 4.0);
    Zan::TreeItem *input = preset->itemForAddress(addr(QStringLiteral("/device/input[1]")));
    input->removeChild(input->child(Zan::EqTag, 1));
    ASSERT_TRUE(settlesInSync());
    const QList<Zan::LiveCmdGroup> groups = sentGroups();
    ASSERT_EQ(groups.size(), 2);
    // The band-3 edit is now band 2; the band-1 edit went with its band.
    EXPECT_TRUE(addressesOf(groups.at(0)).contains(QStringLiteral("/device[0]/input[1]/eq[2]/gain[0]")))
        << addressesOf(groups.at(0)).join(QLatin1Char(' ')).toStdString();
    for (const QString &a : addressesOf(groups.at(0)))
        EXPECT_FALSE(a.contains(QStringLiteral("eq[1]"))) << a.toStdString();
    ASSERT_EQ(groups.at(1).size(), 1);
    EXPECT_EQ(addressesOf(groups.at(1)).first(), QStringLiteral("/device[0]/input[1]/eq[1]"));
    EXPECT_EQ(groups.at(1).first().first.value, 0u);
}

TEST_F(LiveSyncerTest, DelayFlagOnAllButTheLastQueuedParameterOfABand)
{
    syncer->setActive(true);
    write(QStringLiteral("/device/input[1]/eq[0]/frequency"), 200.0);
    write(QStringLiteral("/device/input[1]/eq[0]/gain"), 2.0);
    write(QStringLiteral("/device/input[1]/eq[0]/quality"), 2.0);
    ASSERT_TRUE(settlesInSync());
    QString lastOptions;
    for (const Zan::LiveCmdGroup &g : sentGroups())
        lastOptions += QString::number(g.last().first.optionFlags & 1);
    EXPECT_EQ(lastOptions, QStringLiteral("110"));
}

TEST_F(LiveSyncerTest, NotifiedValueIsAppliedWithoutEcho)
{
    syncer->setActive(true);
    QSignalSpy changed(preset.get(), &Zan::DPreset::valueChanged);
    const TIAddr mute = addr(QStringLiteral("/device/input[3]/mute"));
    syncer->onLiveCmdGroupReceived({*Zan::buildV2LiveCmdFromValue(mute, 1, false)});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(preset->readValue(mute).toBool());
    EXPECT_TRUE(syncer->dirtyAddrs().isEmpty());
    QTest::qWait(200);
    EXPECT_TRUE(sentGroups().isEmpty());
    EXPECT_EQ(syncer->state(), LiveSyncer::InSync);
}

TEST_F(LiveSyncerTest, NotificationsThatCannotBeAppliedEndLiveMode)
{
    struct Case
    {
        const char *name;
        Zan::LiveCmd cmd;
        LiveSyncer::Reason reason;
    };
    const std::vector<Case> cases = {
        {"resync asked", *Zan::buildV2LiveCmdFromValue(addr(QStringLiteral("/device/input[1]/eq[0]")), 2, false),
         LiveSyncer::ResyncRequired},
        {"unsupported special value",
         *Zan::buildV2LiveCmdFromValue(addr(QStringLiteral("/device/input[1]/eq[0]")), 7, false), LiveSyncer::Failure},
        {"address the preset lacks",
         *Zan::buildV2LiveCmdFromValue(addr(QStringLiteral("/device/input[3]/eq[20]/gain")), 1, false),
         LiveSyncer::Failure},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        syncer->setActive(true);
        states.clear();
        syncer->onLiveCmdGroupReceived({c.cmd});
        ASSERT_EQ(states.size(), 1);
        EXPECT_EQ(states.first().first, LiveSyncer::Inactive);
        EXPECT_EQ(states.first().second, c.reason);
    }
}

TEST_F(LiveSyncerTest, ResyncRequestWithRequestsOutstandingEndsInFailure)
{
    scripted.answers.insert(Zan::BasicHeader::MsgLiveCommand, Answer{Answer::Silent, {}, {}});
    syncer->setActive(true);
    write(QStringLiteral("/device/input[0]/gain"), -1.0);
    syncer->syncAllDirtyAddrs();
    ASSERT_EQ(syncer->pendingRequestCount(), 1);
    states.clear();
    syncer->onLiveCmdGroupReceived(
        {*Zan::buildV2LiveCmdFromValue(addr(QStringLiteral("/device/input[1]/eq[0]")), 2, false)});
    EXPECT_EQ(syncer->state(), LiveSyncer::Inactive);
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last().second, LiveSyncer::Failure);
    EXPECT_EQ(syncer->pendingRequestCount(), 0);
}
