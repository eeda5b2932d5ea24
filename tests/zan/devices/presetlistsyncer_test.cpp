/*
 * Checks how PresetListSyncer follows the preset list and the active preset of a device, and which
 * commands it sends to change them. A test starts an operation, waits until the expected number of
 * commands is queued, and answers one by its index, in whatever order the case needs. Answered
 * commands stay in the queue, so indices run on until a test clears it. The registration hooks of
 * the fixture's syncer record what was handed to them, which lets tests check that as well as the
 * bytes sent.
 */
#include "zan/devices/presetlistsyncer.h"

#include "zan/devices/simplecommandrequest.h"

#include "zan/binary/binaryconverter.h"
#include "zan/devices/submitpresetrequest.h"
#include "zan/preset/trivialpresetpreprocessor.h"

#include "presetlistsyncerfixture.h"

#include "support/tinyfamily.h"

#include <QSignalSpy>

using Zan::AbstractRequest;
using Zan::PresetListSyncer;

namespace {

// TEST_F names the suite after its fixture class, so this empty subclass gives the tests a suite
// of their own.
class PresetListSyncerTest : public PresetListSyncerFixture
{
};

} // namespace

TEST_F(PresetListSyncerTest, ListAnswerThenActiveState)
{
    QList<Zan::Device *> listed;
    QObject::connect(&syncer, &PresetListSyncer::retrievedPresetList, [&](Zan::Device *d) { listed << d; });
    QSignalSpy reference(&syncer, &PresetListSyncer::activePresetReferenceChanged);
    // Unknown positions are -1, because 0 is a valid position.
    EXPECT_EQ(syncer.activePresetPosition(), -1);
    EXPECT_EQ(syncer.startupPresetPosition(), -1);

    syncThree();
    EXPECT_EQ(listed, QList<Zan::Device *>{&device});
    EXPECT_EQ(syncer.presetList().sizeOnComponent(0), 3);
    EXPECT_EQ(syncer.presetLibVersion(), std::optional<quint8>(7));
    ASSERT_EQ(reference.size(), 1);
    // The arguments are the position in the list and the dirty state.
    EXPECT_EQ(reference.at(0), (QVariantList{1, false}));
    EXPECT_EQ(syncer.activePresetPosition(), 1);
    EXPECT_EQ(syncer.activeBasePresetPosition(), 0);
    EXPECT_EQ(syncer.startupPresetPosition(), 2);
    EXPECT_EQ(syncer.technicalName(), QStringLiteral("PLS::") + device.technicalName());

    // The same state again is no change.
    syncer.resyncActivePresetState();
    waitQueued(1);
    answer(0, activeAnswer(1, 0, false));
    EXPECT_EQ(reference.size(), 1);
    EXPECT_FALSE(syncer.ongoingActivePresetStateReq());
}

TEST_F(PresetListSyncerTest, OnlyTheNewestListAnswerIsApplied)
{
    QSignalSpy listed(&syncer, &PresetListSyncer::retrievedPresetList);
    QSignalSpy failedSpy(&syncer, &PresetListSyncer::presetListRetrievalFailed);
    syncer.resyncPresetList();
    waitQueued(1);
    syncer.resyncPresetList();
    waitQueued(2);
    // The newer request is answered first, with three entries and version 8. Applying the late
    // answer to the older one would leave one entry and version 7, and emit the signal a second
    // time.
    answer(1, v2Answer(), listAnswer({0, 1, 2}, 8));
    answer(0, v2Answer(), listAnswer({0}, 7));
    EXPECT_EQ(listed.size(), 1);
    EXPECT_EQ(syncer.presetList().sizeOnComponent(0), 3);
    EXPECT_EQ(syncer.presetLibVersion(), std::optional<quint8>(8));

    // A failure of an overtaken request is not the current state; the newest one's is, and keeps the list.
    syncer.resyncPresetList();
    syncer.resyncPresetList();
    // Two commands from above, one more that the test leaves unanswered at index 2, and the two
    // new list requests at 3 and 4.
    waitQueued(5);
    // The header reports success, so the failure has to come from content that does not make a
    // list.
    answer(3, v2Answer(), bytes({0x10, 0, 0}));
    EXPECT_EQ(failedSpy.size(), 0);
    answer(4, v2Answer(), bytes({0x10, 0, 0}));
    EXPECT_EQ(failedSpy.size(), 1);
    EXPECT_EQ(syncer.presetList().sizeOnComponent(0), 3);
}

TEST_F(PresetListSyncerTest, RecallByPosition)
{
    syncThree();
    struct Case
    {
        const char *name;
        int pos;
        Zan::PresetRecallFlags flags;
        bool throws;
        int changedSignals;
    };
    // syncThree lists positions 0 to 2, so -1 and 3 are the nearest values outside on either side.
    const Case cases[] = {
        {"before the list", -1, {}, true, 0},
        {"past the list", 3, {}, true, 0},
        {"announced", 2, {}, false, 1},
        {"quiet", 0, Zan::PresetRecallQuiet, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        communicator.queued.clear();
        QSignalSpy changed(&syncer, &PresetListSyncer::activePresetChanged);
        if (c.throws) {
            EXPECT_THROW(syncer.recallPresetByPos(c.pos, c.flags), Zan::PresetSlotOutOfRange);
            // Gives the event loop a chance to run, so that a command sent late would be noticed
            // too.
            QTest::qWait(5);
            EXPECT_TRUE(communicator.queued.isEmpty());
            continue;
        }
        Zan::SimpleCommandRequest *request = syncer.recallPresetByPos(c.pos, c.flags);
        // Nothing has been answered yet: activePresetChanged is emitted by the call itself, and a
        // quiet recall leaves it out.
        EXPECT_EQ(changed.size(), c.changedSignals);
        ASSERT_NE(syncer.ongoingActivePresetStateReq(), nullptr);
        EXPECT_EQ(request->followUpRequest(), syncer.ongoingActivePresetStateReq());
        // Index 0 is the recall and index 1 the read of the active state that follows it.
        waitQueued(2);
        EXPECT_EQ(sentPayload(0), factory()->recallPresetCmd(Index(quint8(c.pos), false, 0), c.flags).header->msgData());
        // The active state follows the answer of the read started with the recall.
        answer(1, activeAnswer(c.pos, c.pos, false));
        EXPECT_EQ(syncer.activePresetPosition(), c.pos);
    }
}

TEST_F(PresetListSyncerTest, ReorderSendsOneBytePerEntry)
{
    // No list was synced before, so the entries are checked by value and not against the length of
    // a list.
    syncer.reorderPresets({3, 1, 2, 0}, false);
    waitQueued(1);
    EXPECT_EQ(sentPayload(0), factory()->reorderPresetsCmd(bytes({3, 1, 2, 0}), false).first().header->msgData());
    EXPECT_EQ(syncer.reordered.size(), 1);

    // As single bytes -1 would turn into 255 and 256 into 0, naming other slots. 255 does fit but
    // is refused as well; it is the position that live uploads use.
    for (int bad : {-1, 255, 256}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(syncer.reorderPresets({0, bad}, false), Zan::PresetSlotOutOfRange);
    }
    QTest::qWait(5);
    // A refused order is neither sent nor registered: both counts still stem from the valid call
    // above.
    EXPECT_EQ(communicator.queued.size(), 1);
    EXPECT_EQ(syncer.reordered.size(), 1);
}

TEST_F(PresetListSyncerTest, EraseRegistersItsSlot)
{
    // The slot and the flag for skipping the resync go to the registration hook along with the
    // request; the last argument ends up in the erase command.
    Zan::SimpleCommandRequest *request = syncer.erasePresetByIdx(Index(4, true, 1), true, 2);
    waitQueued(1);
    EXPECT_EQ(sentPayload(0), factory()->erasePresetCmd(Index(4, true, 1), 2).header->msgData());
    ASSERT_EQ(syncer.erased.size(), 1);
    EXPECT_EQ(syncer.erased.at(0).request, request);
    EXPECT_EQ(syncer.erased.at(0).slot, Index(4, true, 1));
    EXPECT_TRUE(syncer.erased.at(0).skipResync);
}

TEST_F(PresetListSyncerTest, DirtyAndNotificationsWithoutList)
{
    QSignalSpy reference(&syncer, &PresetListSyncer::activePresetReferenceChanged);
    QSignalSpy changed(&syncer, &PresetListSyncer::activePresetChanged);
    emit device.recallNotificationReceived(Index(3, false, 0), Index(1, false, 0), false);
    ASSERT_EQ(reference.size(), 1);
    // Without a list the slot cannot be turned into a position, yet the change is still signalled,
    // with -1.
    EXPECT_EQ(reference.at(0), (QVariantList{-1, false}));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(syncer.activePresetPosition(), -1);
    EXPECT_EQ(syncer.activeBasePresetPosition(), -1);

    syncer.notifyActivePresetSmudged();
    syncer.notifyActivePresetSmudged();
    // Two smudges give one more signal, since the second changes nothing.
    ASSERT_EQ(reference.size(), 2);
    EXPECT_EQ(reference.at(1), (QVariantList{-1, true}));
    EXPECT_TRUE(syncer.isDirty());

    // Only an answer that says so makes it clean again.
    syncer.resyncActivePresetState();
    waitQueued(1);
    answer(0, activeAnswer(3, 1, false));
    EXPECT_FALSE(syncer.isDirty());
    EXPECT_EQ(reference.size(), 3);
}

// A preset stored into the live slot differs from the one recalled: once the device took it, the
// active preset is dirty; a failed upload changes nothing.
TEST_F(PresetListSyncerTest, LiveUploadMakesTheActivePresetDirty)
{
    TinyRepository repository;
    Zan::BinaryConverter converter(&repository);
    Zan::TrivialPresetPreprocessor preprocessor;
    device.setBinaryConverter(&converter);
    device.setPresetPreprocessor(&preprocessor);
    const auto preset = namedPreset(QStringLiteral("Live"));
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        communicator.queued.clear();
        // Each round starts clean, so a dirty state at its end can only come from this round's
        // upload.
        syncer.setActivePreset(Index(1, false, 0), Index(1, false, 0), false);
        Zan::SubmitPresetRequest *request = syncer.submitActivePreset(preset.get(), true);
        // The upload names the live slot 255, not position 1 where the active preset is stored.
        EXPECT_EQ(request->slot(), Index(255, true, 0));
        waitQueued(1);
        const Zan::DeviceCommand &cmd = communicator.queued.at(0);
        EXPECT_EQ(cmd.payload, converter.convertPresetToBinary(preset.get()));
        EXPECT_EQ(sentPayload(0), factory()->sendPresetCmd(Index(255, true, 0), cmd.payload, 0).header->msgData());
        if (stored)
            answer(0, v2Answer());
        else
            emit communicator.cmdTimedOut(cmd);
        QTest::qWait(5);
        EXPECT_EQ(syncer.isDirty(), stored);
    }
    // The device belongs to the fixture and outlives the local converter, so the pointer is taken
    // back before the converter goes.
    device.setBinaryConverter(nullptr);
}
