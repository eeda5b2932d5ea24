/*
 * Runs the speaker sync manager against a fake communicator that collects commands in a queue, so
 * that each test decides whether a command is acknowledged, answered with data, refused or timed
 * out. The tests call the manager or edit its preset, wait for the queue to fill, end the commands
 * by hand and then read the link state of the DeviceData or ActivePreset category. An edit alone
 * changes the state of the ActivePreset mirror; what is sent later depends on whether that edit
 * has reached the device. A test that counts commands over several rounds clears the queue between
 * them.
 */
#include "qel/sync/syncmanagerspeaker.h"

#include "support/deviceids.h"
#include "support/testrepository.h"
#include "zan/common/exception.h"
#include "queueddevice.h"
#include "support/v2answer.h"
#include "support/waitfor.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/preset/dpreset.h"

#include <QSignalSpy>

#include <algorithm>
#include <functional>

using Cat = Qel::AbstractSyncManager::LinkCategory;
using State = Qel::AbstractSyncManager::LinkState;

namespace {

// Declaration order matters here: the device takes the communicator's address, the syncer the
// device's, and the manager points to both the preset and the device. Destruction runs the other
// way, so the manager goes before the objects it refers to. The syncer is handed to the device as
// a raw pointer and is not deleted by the fixture.
class SyncManagerSpeakerTest : public ::testing::Test
{
protected:
    // The manager is created last, in the body, so that the device already has its preset list
    // syncer and its converter when the manager first sees it.
    SyncManagerSpeakerTest()
    {
        TestRepository::initResources();
        device.setPresetListSyncer(syncer);
        device.enableConversion();
        managerPtr = std::make_unique<Qel::SyncManagerSpeaker>(preset.get(), &device);
    }

    // cmd is a position in communicator.queued, not a command code: the loops below pass 0 up to
    // size() - 1.
    void answer(int cmd) { acknowledge(communicator, cmd); }

    FakeCommunicator communicator;
    QueuedDevice device{&communicator, 257_dti};
    Zan::PresetListSyncerUserBase *syncer = new Zan::PresetListSyncerUserBase(&device);
    // Type 251 goes with the device type 257 above: the read test takes an image of 251 as the
    // device's own type and one of 252 as another.
    std::unique_ptr<Zan::DPreset> preset = emptyPreset(251);
    std::unique_ptr<Qel::SyncManagerSpeaker> managerPtr;
    Qel::SyncManagerSpeaker &manager() { return *managerPtr; }
};

} // namespace

// The first name is left unanswered so that a request is still running when the empty one arrives.
// The name has to be checked before running requests are aborted; otherwise "Left" would be
// cancelled in favour of a name that is never sent, and the state would no longer be Syncing.
TEST_F(SyncManagerSpeakerTest, InvalidNameThrowsBeforeTheRunningRequestsAreAborted)
{
    manager().submitName(QStringLiteral("Left"));
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 1; }));
    EXPECT_THROW(manager().submitName(QString()), Zan::IllegalDeviceName);
    EXPECT_TRUE(communicator.cancelled.isEmpty());
    EXPECT_EQ(communicator.queued.size(), 1);
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::DeviceData), State::Syncing);
}

TEST_F(SyncManagerSpeakerTest, FailedNameSubmissionStaysOutOfSyncUntilAResync)
{
    manager().submitName(QStringLiteral("Left"));
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 1; }));
    emit communicator.cmdTimedOut(communicator.queued.at(0));
    QTest::qWait(5);
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::DeviceData), State::OutOfSync);
    // A change notice from the device object must not hide the failed submission. The category
    // stays OutOfSync until a resync is asked for.
    emit device.deviceDataChanged(&device);
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::DeviceData), State::OutOfSync);
    // A device the program does not talk to itself settles at once.
    manager().resyncDeviceData();
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::DeviceData), State::InSync);
}

TEST_F(SyncManagerSpeakerTest, InputLevelsGoAsExtensionAndPlainInputTypesAreIgnored)
{
    // A plain input type yields a null request and queues nothing, so callers must be ready for
    // nullptr. The InputSelectPlus overload below does send, and one acknowledgement is enough to
    // settle it.
    EXPECT_EQ(manager().submitUserInput(Zan::UserInputType::Aes), nullptr);
    EXPECT_TRUE(communicator.queued.isEmpty());
    Zan::AbstractRequest *request = manager().submitUserInput(Zan::InputSelectPlus());
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 1; }));
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::DeviceData), State::Syncing);
    answer(0);
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::DeviceData), State::InSync);
}

TEST_F(SyncManagerSpeakerTest, EditsOtherThanTheNameMakeTheMirrorStale)
{
    // The whole preset is written first because the edits below can be told apart only from
    // InSync: the name leaves that state alone, while the gain turns it to OutOfSync at once,
    // without a wait.
    manager().syncPresetToDevice();
    ASSERT_TRUE(waitFor([&] { return manager().currentLinkStateForCategory(Cat::ActivePreset) != State::Syncing
                                     || !communicator.queued.isEmpty(); }));
    // The size is read again on each pass, so commands appended while answering are answered in
    // the same loop.
    for (int i = 0; i < communicator.queued.size(); ++i)
        answer(i);
    ASSERT_TRUE(waitFor([&] { return manager().currentLinkStateForCategory(Cat::ActivePreset) == State::InSync; }));
    preset->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/name")), QStringLiteral("Renamed"), false);
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::ActivePreset), State::InSync);
    preset->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]/gain")), -3.0, true);
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::ActivePreset), State::OutOfSync);
}

TEST_F(SyncManagerSpeakerTest, ActivePresetChangeWithoutInterestOnlyMarksTheMirror)
{
    // No SyncInterest is held in this test, so the notice must not start a read. The state alone
    // records that the mirror may differ from what the device now plays.
    emit syncer->activePresetChanged();
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::ActivePreset), State::OutOfSync);
    EXPECT_TRUE(communicator.queued.isEmpty());
}

// Reading the active preset: an image of the device's own preset type brings it in sync; one of another
// type, an unknown resource or an image that does not import leaves it Unreadable; any other failure
// OutOfSync; a read asked for while one runs joins it.
TEST_F(SyncManagerSpeakerTest, ReadsOfTheActivePresetEndInSyncUnreadableOrOutOfSync)
{
    device.enableConversion();
    const auto imageOf = [&](Zan::PresetTypeId type) {
        const std::unique_ptr<Zan::DPreset> p(projectTestRepository()->createEmptyPreset(type));
        return device.binaryConverter()->convertPresetToBinary(p.get());
    };
    // Builds the header of a normal answer to the command and then sets the error code in it, so
    // the reply still matches the request it refuses.
    const auto refusal = [](const Zan::DeviceCommand &cmd, Zan::DeviceError::ErrCode code) {
        auto h = v2AnswerTo(cmd);
        h->setError(Zan::DeviceError(code));
        return h;
    };
    const auto image = [&](Zan::PresetTypeId type) {
        // The type is copied because the returned function runs after image() has returned, when a
        // reference to its parameter would dangle. The other captures live as long as the test.
        return [&, type](const Zan::DeviceCommand &cmd) { emit communicator.receivedResponse(cmd, v2AnswerTo(cmd), imageOf(type)); };
    };
    const auto refused = [&](Zan::DeviceError::ErrCode code) {
        return [&, code](const Zan::DeviceCommand &cmd) { emit communicator.receivedResponse(cmd, refusal(cmd, code), {}); };
    };
    struct Case
    {
        const char *what;
        std::function<void(const Zan::DeviceCommand &)> end;
        State state;
    };
    const Case cases[] = {
        {"its own type", image(251), State::InSync},
        {"another type", image(252), State::Unreadable},
        {"unknown resource", refused(Zan::DeviceError::UnknownResource), State::Unreadable},
        {"busy", refused(Zan::DeviceError::Busy), State::OutOfSync},
        {"an image that does not import", [&](const Zan::DeviceCommand &cmd) {
             // The header is the same as for a good image, so it is the import of these 80 bytes
             // that fails, not the exchange.
             emit communicator.receivedResponse(cmd, v2AnswerTo(cmd), QByteArray(80, '\x5a'));
         }, State::Unreadable},
        {"no answer", [&](const Zan::DeviceCommand &cmd) { emit communicator.cmdTimedOut(cmd); }, State::OutOfSync},
    };
    // The cases share one manager, so each read starts from the state the case before left:
    // "unknown resource" begins at Unreadable, and "no answer" does too. Neither state may block a
    // new read.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        communicator.queued.clear();
        int successes = 0;
        int failures = 0;
        manager().resyncPreset([&] { ++successes; }, [&] { ++failures; });
        ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
        // Asked for only once the first read's command is in the queue, so that it meets a running
        // read. The short wait that follows gives a wrongly sent second command time to show up.
        manager().resyncPreset([&] { ++successes; }, [&] { ++failures; });
        QTest::qWait(5);
        ASSERT_EQ(communicator.queued.size(), 1) << "the second read joins the first";
        EXPECT_EQ(manager().currentLinkStateForCategory(Cat::ActivePreset), State::Syncing);
        c.end(communicator.queued.first());
        // Both callers must be told, each through one callback: two successes and no failure when
        // the state ends InSync, otherwise no success and two failures.
        ASSERT_TRUE(waitFor([&] { return successes + failures == 2; }));
        EXPECT_EQ(successes, c.state == State::InSync ? 2 : 0);
        EXPECT_EQ(manager().currentLinkStateForCategory(Cat::ActivePreset), c.state);
    }
}

// The speaker family has no live syncer: its edits reach the device only with the whole preset. A new
// interest (a second window) or a takeover must write an edit the device has not got instead of reading
// the device's preset over it; once written, or with nothing edited, the device's preset is read. An
// edit of a mirror that never held the device's preset is not written over the device's own.
TEST_F(SyncManagerSpeakerTest, NewInterestOrTakeoverWritesUnsentEditsInsteadOfReading)
{
    // Reads and writes of a preset share one message type; a read is the one that carries no
    // payload.
    const auto isPresetRead = [](const Zan::DeviceCommand &cmd) {
        return cmd.header->msgType() == Zan::BasicHeader::MsgPreset && cmd.payload.isEmpty();
    };
    const auto reads = [&] {
        return std::count_if(communicator.queued.begin(), communicator.queued.end(), isPresetRead);
    };
    const auto answerAll = [&] {
        // Answering may queue the transfer's next step.
        for (int i = 0; i < communicator.queued.size(); ++i)
            answer(i);
    };
    const auto gain = Zan::TIAddr::fromString(QStringLiteral("/device/input[0]/gain"));
    struct Case
    {
        const char *what;
        bool edit;
        bool writeFails;
        // True stands for a takeover, made by resyncAll(true) on top of the new interest.
        bool forced;
        bool expectRead;
    };
    {
        SCOPED_TRACE("edit of a mirror never read");
        preset->writeValue(gain, -2.0, true);
        // The interest ends with this block, so each case below opens its own and counts as a new
        // one.
        Qel::SyncInterest interest({Cat::ActivePreset}, &manager());
        ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
        EXPECT_GT(reads(), 0);
        // The device's own preset arrives: the mirror holds it from now on.
        emit communicator.receivedResponse(communicator.queued.first(), v2AnswerTo(communicator.queued.first()),
                                           device.binaryConverter()->convertPresetToBinary(emptyPreset(251).get()));
        ASSERT_TRUE(waitFor([&] { return manager().currentLinkStateForCategory(Cat::ActivePreset) == State::InSync; }));
    }
    const Case cases[] = {
        {"edit, new interest", true, false, false, false},
        {"edit, takeover", true, false, true, false},
        {"edit whose write failed, takeover", true, true, true, false},
        {"nothing edited, takeover", false, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.edit) {
            // The edit is relative so that it is a real change each time: from a gain of g the
            // three editing cases write g - 1, g - 2 and g - 3.
            preset->writeValue(gain, preset->readValue(gain).toDouble() - 1.0, true);
            if (c.writeFails) {
                communicator.queued.clear();
                manager().syncPresetToDevice();
                ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
                // Timing out the write leaves the edit unsent. OutOfSync must then not be taken as
                // a reason to read, or the device's old preset would replace the edit.
                emit communicator.cmdTimedOut(communicator.queued.first());
                ASSERT_TRUE(waitFor([&] {
                    return manager().currentLinkStateForCategory(Cat::ActivePreset) == State::OutOfSync;
                }));
            }
        }
        // Drops the commands of a failed write, so that reads() counts just what the interest or
        // the takeover starts.
        communicator.queued.clear();
        {
            Qel::SyncInterest interest({Cat::ActivePreset}, &manager());
            if (c.forced)
                manager().resyncAll(true);
            ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
            // Absence of a read is being checked, so a late one gets time to arrive after the
            // first command.
            QTest::qWait(20);
            EXPECT_EQ(reads() > 0, c.expectRead);
            if (!c.expectRead) {
                answerAll();
                EXPECT_TRUE(waitFor([&] {
                    return manager().currentLinkStateForCategory(Cat::ActivePreset) == State::InSync;
                })) << "the write brings the device in step";
                // Written: a later takeover reads again.
                communicator.queued.clear();
                manager().resyncAll(true);
                ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
                EXPECT_GT(reads(), 0) << "nothing is left unsent";
            }
            // Ends what is still open, so the next case does not run into a request of this one.
            // The read that times out here does not undo that the mirror once held the device's
            // preset: the next case's edit is still expected to be written.
            for (const Zan::DeviceCommand &cmd : communicator.queued)
                emit communicator.cmdTimedOut(cmd);
            QTest::qWait(5);
        }
    }
}
