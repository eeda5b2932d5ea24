#include "zan/common/exception.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/devices/presetuploadscheduler.h"
#include "zan/devices/retrievexoverpresetinfolistrequest.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include "presetlistsyncerfixture.h"

#include <QSignalSpy>

#include <cstring>

using Zan::AbstractRequest;
using Zan::PresetListSyncerAmp2;

namespace {

// One crossover catalogue record per slot, with ids unique per slot.
QByteArray catalogueAnswer(const QList<Index> &entries)
{
    QByteArray data(4, '\0'); // status word
    for (const Index &slot : entries) {
        QByteArray r(Zan::XoverPresetInfoList::MetaRecordSize, '\0');
        r[0] = char(slot.bank);
        r[1] = char(slot.position);
        const QByteArray id = QByteArray::number(slot.bank * 256 + slot.position);
        std::memcpy(r.data() + 8, "PL", 2);
        std::memcpy(r.data() + 48, "C", 1);
        std::memcpy(r.data() + 88, id.constData(), size_t(id.size()));
        data += r;
    }
    return data;
}

// What a queued command asks for, told apart by its message data.
enum class Kind { List, Catalogue, ActiveState, Upload, Other };

template <typename Syncer>
class FamilySyncerTest : public PresetListSyncerFixture
{
protected:
    Kind kindOf(int cmd) const
    {
        const QByteArray msg = sentPayload(cmd);
        if (msg == factory()->retrievePresetListCmds(Zan::PresetListReqPresetList).first().header->msgData())
            return Kind::List;
        if (msg == factory()->retrievePresetListCmds(Zan::PresetListReqXoverCatalogue).first().header->msgData())
            return Kind::Catalogue;
        const Zan::DeviceCommand active = factory()->activePresetIdCmd();
        if (msg == active.header->msgData() && communicator.queued.at(cmd).header->isFlagSet(Zan::BasicHeader::REQ))
            return Kind::ActiveState;
        if (!communicator.queued.at(cmd).payload.isEmpty())
            return Kind::Upload;
        return Kind::Other;
    }
    QList<Kind> kinds(int from = 0) const
    {
        QList<Kind> list;
        for (int i = from; i < communicator.queued.size(); ++i)
            list << kindOf(i);
        return list;
    }
    void settle() { QTest::qWait(10); }
    Zan::SubmitPresetRequest *upload(Index slot, bool skipResync)
    {
        return family.submitRawPresetToIdx({"image"}, slot, skipResync);
    }

    Syncer family{&device};
};

using UserBaseTest = FamilySyncerTest<Zan::PresetListSyncerUserBase>;
using Amp2Test = FamilySyncerTest<PresetListSyncerAmp2>;

} // namespace

// New presets get distinct bank-0 positions; an upload releases its slot once a list after it is
// in, also when it failed, and the list is read again unless the caller skips that.
TEST_F(UserBaseTest, UploadsHoldTheirSlotUntilTheNextList)
{
    Zan::SubmitPresetRequest *first = family.submitNewRawPreset({"a"}, true);
    Zan::SubmitPresetRequest *second = family.submitNewRawPreset({"b"}, true);
    EXPECT_EQ(first->slot(), Index(0, true, 0));
    EXPECT_EQ(second->slot(), Index(1, true, 0));
    waitQueued(2);
    answer(0, v2Answer());
    auto err = QSharedPointer<Zan::BasicHeader>::create();
    err->setFlag(Zan::BasicHeader::RES, true);
    err->setError(Zan::DeviceError(quint16(3)));
    answer(1, err);
    settle();
    EXPECT_EQ(kinds(2), (QList<Kind>{Kind::List, Kind::List}));
    // The device stored only the first one.
    answer(3, v2Answer(), listAnswer(QList<Index>{Index(0, true, 0)}, 1));
    EXPECT_EQ(family.scheduleNewIdx(true), Index(1, true, 0));
    // The list answer is followed by an active-state request; on a loaded machine it can come after
    // the short wait in answer(), so wait for it before the queue is cleared.
    waitQueued(5);
    EXPECT_EQ(kinds(4), QList<Kind>{Kind::ActiveState});

    communicator.queued.clear();
    upload(Index(5, false, 0), true);
    waitQueued(1);
    answer(0, v2Answer());
    settle();
    EXPECT_EQ(communicator.queued.size(), 1);
    EXPECT_EQ(family.startupIdx(Zan::DeviceData()).up, false);
}

TEST_F(UserBaseTest, ChangesAreFollowedByAListResync)
{
    struct Case
    {
        const char *name;
        std::function<Zan::SimpleCommandRequest *(Zan::PresetListSyncerUserBase &)> start;
        bool followUp;
    };
    const Case cases[] = {
        {"erase", [](auto &s) { return s.erasePresetByIdx(Index(1, true, 0), false, 0); }, true},
        {"erase, resync skipped", [](auto &s) { return s.erasePresetByIdx(Index(1, true, 0), true, 0); }, false},
        {"reorder", [](auto &s) { return s.reorderPresets({1, 0}, false); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        communicator.queued.clear();
        Zan::SimpleCommandRequest *request = c.start(family);
        settle();
        EXPECT_EQ(request->followUpRequest() != nullptr, c.followUp);
        EXPECT_EQ(kinds(1), c.followUp ? QList<Kind>{Kind::List} : QList<Kind>{});
        for (Zan::DeviceCommand cmd : communicator.queued)
            emit communicator.receivedResponse(cmd, v2Answer(), {});
        settle();
    }

    communicator.queued.clear();
    QSignalSpy changed(&family, &Zan::PresetListSyncer::activePresetChanged);
    family.notifyFlashReset();
    Zan::SimpleCommandRequest *encoder = family.returnToEncoderSetting();
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(encoder->followUpRequest(), family.ongoingActivePresetStateReq());
    settle();
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::List, Kind::Other, Kind::ActiveState}));
}

// User presets take bank-0 positions, crossover presets the first free catalogue index, bank by bank.
TEST_F(Amp2Test, SlotsByKind)
{
    EXPECT_EQ(family.scheduleNewIdx(true), Index(0, true, 0));
    EXPECT_EQ(family.scheduleNewIdx(false), Index(0, false, 0));
    EXPECT_EQ(family.scheduleNewIdx(false), Index(1, false, 0));
    EXPECT_EQ(family.startupIdx(Zan::DeviceData()).up, true);

    // Position 255 of bank 0 addresses the live preset: a crossover preset never gets it.
    struct Case
    {
        const char *name;
        int takenInBank0;
        Index expected;
    };
    const Case cases[] = {
        {"bank 0 full", 256, Index(0, false, 1)},
        {"positions 0-254 of bank 0 taken", 255, Index(0, false, 1)},
        {"positions 0-253 of bank 0 taken", 254, Index(254, false, 0)},
    };
    for (const Case &c : cases) {
        QList<Index> bank0;
        for (int pos = 0; pos < c.takenInBank0; ++pos)
            bank0 << Index(quint8(pos), false, 0);
        communicator.queued.clear();
        family.resyncXoverList();
        waitQueued(1);
        answer(0, v2Answer(), catalogueAnswer(bank0));
        ASSERT_EQ(family.xoverPresetInfoList().nPresets(), c.takenInBank0) << c.name;
        Zan::PresetUploadSchedulerXover scheduler(&family);
        EXPECT_EQ(scheduler.findIdx(true), c.expected) << c.name;
    }
}

// The sync state follows resyncs, uploads and erases of crossover slots as auto sync says.
TEST_F(Amp2Test, SyncStateFollowsChanges)
{
    QSignalSpy stateChanged(&family, &PresetListSyncerAmp2::xoverListSyncStateChanged);
    upload(Index(3, false, 0), false);
    waitQueued(1);
    answer(0, v2Answer());
    settle();
    EXPECT_EQ(family.xlSyncState(), PresetListSyncerAmp2::OutOfSync);
    EXPECT_EQ(communicator.queued.size(), 1);
    EXPECT_EQ(stateChanged.size(), 0);

    family.setXoverListAutoSync(true);
    EXPECT_EQ(family.xlSyncState(), PresetListSyncerAmp2::Syncing);
    waitQueued(2);
    answer(1, v2Answer(), catalogueAnswer({Index(3, false, 0)}));
    EXPECT_EQ(family.xlSyncState(), PresetListSyncerAmp2::InSync);
    EXPECT_EQ(stateChanged.size(), 2);

    struct Case
    {
        const char *name;
        std::function<void()> change;
        QList<Kind> queued;
        PresetListSyncerAmp2::State state;
    };
    const Case cases[] = {
        {"crossover upload, resync skipped", [&] { upload(Index(4, false, 0), true); }, {Kind::Upload}, PresetListSyncerAmp2::Syncing},
        {"crossover upload", [&] { upload(Index(4, false, 0), false); }, {Kind::Upload, Kind::Catalogue}, PresetListSyncerAmp2::Syncing},
        {"user upload", [&] { upload(Index(4, true, 0), false); }, {Kind::Upload, Kind::List}, PresetListSyncerAmp2::InSync},
        {"crossover erase", [&] { family.erasePresetByIdx(Index(4, false, 0), false, 0); }, {Kind::Other, Kind::Catalogue}, PresetListSyncerAmp2::Syncing},
        {"crossover erase, resync skipped", [&] { family.erasePresetByIdx(Index(4, false, 0), true, 0); }, {Kind::Other}, PresetListSyncerAmp2::OutOfSync},
        {"user erase", [&] { family.erasePresetByIdx(Index(4, true, 0), false, 0); }, {Kind::Other, Kind::List}, PresetListSyncerAmp2::InSync},
        {"change on the device", [&] { family.notifyXoverListChangeOnDevice(); }, {Kind::Catalogue}, PresetListSyncerAmp2::Syncing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        family.setXlSyncState(PresetListSyncerAmp2::InSync);
        communicator.queued.clear();
        c.change();
        settle();
        if (!communicator.queued.isEmpty() && kindOf(0) != Kind::Catalogue)
            answer(0, v2Answer());
        settle();
        EXPECT_EQ(kinds(), c.queued);
        EXPECT_EQ(family.xlSyncState(), c.state);
        for (int i = 1; i < communicator.queued.size(); ++i)
            emit communicator.receivedResponse(communicator.queued.at(i), v2Answer(), catalogueAnswer({}));
        settle();
    }

    // Without auto sync a change on the device only marks the catalogue stale.
    family.setXoverListAutoSync(false);
    family.setXlSyncState(PresetListSyncerAmp2::InSync);
    EXPECT_EQ(family.notifyXoverListChangeOnDevice(), nullptr);
    EXPECT_EQ(family.xlSyncState(), PresetListSyncerAmp2::OutOfSync);
}

// An overtaken resync may have been answered before a change the newer one sees: only the newest
// answer is taken, in whichever order the two arrive.
TEST_F(Amp2Test, OnlyTheNewestCatalogueIsApplied)
{
    for (bool newestFirst : {true, false}) {
        SCOPED_TRACE(newestFirst);
        communicator.queued.clear();
        QSignalSpy retrieved(&family, &PresetListSyncerAmp2::retrievedXoverList);
        family.resyncXoverList();
        family.resyncXoverList();
        waitQueued(2);
        const QByteArray older = catalogueAnswer({Index(0, false, 0)});
        const QByteArray newer = catalogueAnswer({Index(0, false, 0), Index(1, false, 0)});
        if (newestFirst) {
            answer(1, v2Answer(), newer);
            answer(0, v2Answer(), older);
        } else {
            answer(0, v2Answer(), older);
            EXPECT_EQ(family.xlSyncState(), PresetListSyncerAmp2::Syncing);
            answer(1, v2Answer(), newer);
        }
        EXPECT_EQ(retrieved.size(), 1);
        EXPECT_EQ(family.xoverPresetInfoList().nPresets(), 2);
        EXPECT_EQ(family.xlSyncState(), PresetListSyncerAmp2::InSync);
        family.setXlSyncState(PresetListSyncerAmp2::OutOfSync);
    }
}

// A pending caller joins the running resync; a failed resync reports its reason.
TEST_F(Amp2Test, EnsureInSyncWaitsForOneResync)
{
    family.resyncXoverList();
    int successes = 0;
    QList<int> failures;
    auto onSuccess = [&] { ++successes; };
    auto onFailure = [&](AbstractRequest::FailureReason r) { failures << int(r); };
    family.ensureXoverListInSync(onSuccess, onFailure);
    family.ensureXoverListInSync(onSuccess, onFailure);
    waitQueued(1);
    settle();
    EXPECT_EQ(communicator.queued.size(), 1);
    answer(0, v2Answer(), catalogueAnswer({}));
    EXPECT_EQ(successes, 2);
    family.ensureXoverListInSync(onSuccess, onFailure);
    EXPECT_EQ(successes, 3);

    family.setXlSyncState(PresetListSyncerAmp2::OutOfSync);
    communicator.queued.clear();
    family.ensureXoverListInSync(onSuccess, onFailure);
    waitQueued(1);
    emit communicator.cmdTimedOut(communicator.queued.at(0));
    settle();
    EXPECT_EQ(failures, QList<int>{int(AbstractRequest::TimedOut)});
    EXPECT_EQ(family.xlSyncState(), PresetListSyncerAmp2::OutOfSync);
    EXPECT_EQ(successes, 3);
}

// Both lists are read at once and the combined request ends after both answers.
TEST_F(Amp2Test, ResyncAllReadsBothLists)
{
    AbstractRequest *all = family.resyncAllPresetLists();
    Ended ended(all);
    waitQueued(2);
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::Catalogue, Kind::List}));
    answer(1, v2Answer(), listAnswer(QList<Index>{Index(4, true, 0)}, 1));
    EXPECT_TRUE(ended.outcomes.isEmpty());
    answer(0, v2Answer(), catalogueAnswer({}));
    ASSERT_TRUE(waitFor([&] { return !ended.outcomes.isEmpty(); }));
    EXPECT_EQ(ended.outcomes, QList<int>{-1});
}

// The start-up preset is a factory slot on user-base devices and a user slot on the amplifiers with
// logical channels.
TEST_F(UserBaseTest, StartupPresetIsAFactorySlot)
{
    Zan::tDeviceData record;
    record.startupPreset = 2;
    device.data = Zan::DeviceData(record);
    family.resyncPresetList();
    waitQueued(1);
    answer(0, v2Answer(), listAnswer(QList<Index>{Index(2, true, 0), Index(2, false, 0)}, 1));
    EXPECT_EQ(family.startupPresetPosition(), 1);
}

TEST_F(Amp2Test, StartupPresetIsAUserSlot)
{
    Zan::tDeviceData record;
    record.startupPreset = 2;
    device.data = Zan::DeviceData(record);
    family.resyncPresetList();
    waitQueued(1);
    answer(0, v2Answer(), listAnswer(QList<Index>{Index(2, false, 0), Index(2, true, 0)}, 1));
    EXPECT_EQ(family.startupPresetPosition(), 1);
}
