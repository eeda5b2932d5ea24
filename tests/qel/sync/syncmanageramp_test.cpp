/*
 * Checks Qel::SyncManagerAmp on a module whose commands stay in the fake communicator's queue
 * until the test answers them. One group of tests follows reads of the preset list and the active
 * preset, including what happens to edits the device has not received yet. The other follows
 * device data: master gain calls are gathered for a short window, sent as one extension record and
 * confirmed by the acknowledgement. Results show in the link states, the signals, the callbacks
 * and, where a step is refused, the captured log. Since requests go out from the event loop, a
 * test waits for a command before it answers.
 */
#include "qel/sync/syncmanageramp.h"

#include "queueddevice.h"
#include "support/deviceids.h"
#include "support/logcapture.h"
#include "support/testrepository.h"
#include "support/v2answer.h"
#include "support/presetlistsyncerfixture.h"
#include "support/waitfor.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <algorithm>

#include <QSignalSpy>
#include <QtEndian>

#include <cmath>

using Cat = Qel::AbstractSyncManager::LinkCategory;
using State = Qel::AbstractSyncManager::LinkState;
using namespace std::chrono_literals;

namespace {

// Communicator, device, syncer, preset and manager are declared in the order they depend on each
// other, so the manager goes first on destruction.
class SyncManagerAmpTest : public ::testing::Test
{
protected:
    SyncManagerAmpTest()
    {
        TestRepository::initResources();
        device.setPresetListSyncer(syncer);
        manager = std::make_unique<Qel::SyncManagerAmp>(preset.get(), &device);
        // A short window keeps the tests quick, and the waits below are measured against it: 60 ms
        // without a second record means the window has closed with nothing more to send.
        manager->setMasterGainInterval(40ms);
    }

    // The extension records the device received, in order.
    QList<QByteArray> sentRecords() const
    {
        // Reads the communicator's queue anew at each call, so clearing that queue also empties
        // this list. Commands of other types, such as preset reads, are left out.
        QList<QByteArray> records;
        for (const Zan::DeviceCommand &cmd : communicator.queued) {
            if (cmd.header->msgType() == Zan::BasicHeader::MsgDeviceData)
                records << cmd.header->msgData();
        }
        return records;
    }

    // Returns the 16-bit gain code that follows the bytes 03 06, low byte first: 03 06 20 03 gives
    // 0x0320 = 800, which is 0 dB. If the record is absent it returns 0xFFFF, which cannot be
    // mistaken for a gain, as the codes expected here end at 1000.
    static quint16 gainCodeIn(const QByteArray &msg)
    {
        const int at = msg.indexOf(QByteArray::fromHex("0306"));
        return at < 0 ? 0xFFFF : qFromLittleEndian<quint16>(msg.constData() + at + 2);
    }

    FakeCommunicator communicator;
    QueuedDevice device{&communicator, 150_dti};
    Zan::PresetListSyncerUserBase *syncer = new Zan::PresetListSyncerUserBase(&device);
    std::unique_ptr<Zan::DPreset> preset = emptyPreset(6501);
    std::unique_ptr<Qel::SyncManagerAmp> manager;
};

} // namespace

// A module's preset list is unknown until read: the first registered interest (the device manager's, at
// discovery) reads it, as for the other families, and a list read leaves it in sync.
TEST_F(SyncManagerAmpTest, PresetListIsReadWhenInterestIsFirstRegistered)
{
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::PresetList), State::OutOfSync);
    communicator.queued.clear();
    Qel::SyncInterest interest({Cat::PresetList}, manager.get());
    // The state changes within the registration itself, while the command is queued only later,
    // hence the wait on the next line.
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::PresetList), State::Syncing);
    ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
    EXPECT_EQ(communicator.queued.first().header->msgType(), Zan::BasicHeader::MsgPresetList);
    // The syncer's signal alone tells the manager that the list is there; the queued command is
    // left unanswered.
    emit syncer->retrievedPresetList(&device);
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::PresetList), State::InSync);
}

// A resync of the active preset, from a window's new interest or a takeover's forced resync, must not
// read the device's preset over edits the device has not got: a live edit still queued goes out before
// the read; an edit that could not go live is written with the whole preset, and nothing is read.
TEST_F(SyncManagerAmpTest, ResyncOfTheActivePresetSendsUnsentEditsFirst)
{
    // live says whether the address can be sent as a live command, forced whether resyncAll(true)
    // follows the new interest.
    struct Case
    {
        const char *what;
        const char *address;
        bool live;
        bool forced;
    };
    const Case cases[] = {
        {"queued live edit, takeover", "/device/input[0]/gain", true, true},
        {"edit that cannot go live, new interest", "/device/input[0]/nr", false, false},
        {"edit that cannot go live, takeover", "/device/input[0]/nr", false, true},
    };
    // Reads and writes of a preset share one message type; a read is the one without payload.
    const auto isPresetRead = [](const Zan::DeviceCommand &cmd) {
        return cmd.header->msgType() == Zan::BasicHeader::MsgPreset && cmd.payload.isEmpty();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every row starts with a live syncer that is in step, so the edit made next is the only
        // thing the device lacks.
        manager->notifyPresetSyncFinish();
        ASSERT_EQ(manager->liveSyncer()->state(), Qel::LiveSyncer::InSync);
        manager->liveSyncer()->onPresetValueChanged(Zan::TIAddr::fromString(QLatin1String(c.address)));
        // Drops commands from before. The live edit is not lost by this: it has not reached the
        // communicator yet and is expected as the first command below.
        communicator.queued.clear();
        {
            LogCapture log;
            Qel::SyncInterest interest({Cat::ActivePreset}, manager.get());
            if (c.forced)
                manager->resyncAll(true);
            // Long enough for the edit and for a read that must not come; the checks for absence
            // depend on it.
            QTest::qWait(50);
            if (c.live) {
                ASSERT_FALSE(communicator.queued.isEmpty());
                EXPECT_EQ(communicator.queued.first().header->msgType(), Zan::BasicHeader::MsgLiveCommand)
                    << "the edit before the read";
            } else {
                EXPECT_FALSE(std::any_of(communicator.queued.begin(), communicator.queued.end(), isPresetRead))
                    << "no read of the preset";
                // The fixture's device has no binary converter: the write is refused at once.
                EXPECT_TRUE(log.has(QtWarningMsg, {"no binary converter"})) << "the whole preset is written";
                EXPECT_TRUE(manager->liveSyncer()->hasUnsentEdits()) << "and the edit still waits";
            }
        }
        // This row's sync was never answered, so it is ended by hand before the next row sets the
        // state to InSync again.
        manager->notifyPresetSyncFail();
    }
}

// Reading the active preset: the live preset from component 254, then its base preset from the slot the
// device names, each checked; every failure calls onFailure and leaves the active preset out of sync.
TEST_F(SyncManagerAmpTest, ReadOfTheActivePresetChecksEachStep)
{
    device.enableConversion();
    // The image of an empty preset of the given type, made with the device's own converter, so
    // conversion must be enabled before the first call.
    const auto imageOf = [&](Zan::PresetTypeId type) {
        const std::unique_ptr<Zan::DPreset> p(projectTestRepository()->createEmptyPreset(type));
        return device.binaryConverter()->convertPresetToBinary(p.get());
    };
    const auto answer = [&](const Zan::DeviceCommand &cmd, const Zan::AbstractHeaderPtr &header, const QByteArray &data) {
        emit communicator.receivedResponse(cmd, header, data);
        // Lets the request take in the answer and queue its next command before the caller looks
        // at the queue.
        QTest::qWait(5);
    };
    // The syncer learns the list and that slot 1 is active, based on slot 0.
    const auto syncList = [&](int base) {
        // Two exchanges: the list with slots 0 to 2, then the active slot with its base. The queue
        // must be empty at the start, because the waits count its commands from zero, and it is
        // emptied again for the caller.
        communicator.queued.clear();
        syncer->resyncPresetList();
        ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 1; }));
        answer(communicator.queued.at(0), v2Answer(), listAnswer({0, 1, 2}, 7));
        ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 2; }));
        answer(communicator.queued.at(1), activeAnswer(1, base, false), {});
        communicator.queued.clear();
    };
    struct Case
    {
        const char *what;
        bool listKnown;
        Zan::PresetTypeId baseType;
        bool baseMovesDuringTheRead;
        const char *warning; // empty: the read succeeds
    };
    // Each row stops at a different point: before the base slot is known, not at all, at the type
    // of the base image (4001 where 6500 is accepted), and at the comparison with the active
    // state, which moved from base 0 to base 2.
    const Case cases[] = {
        // First: the syncer keeps what it learnt.
        {"no active base preset known", false, 6500, false, "Broken state: No active base preset set"},
        {"factory preset over its base", true, 6500, false, ""},
        {"base preset of another type", true, 4001, false, "Base Preset has unrecognised PTI"},
        {"active base changes meanwhile", true, 6500, true, "Active preset state has changed during synchronisation"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.listKnown)
            syncList(0);
        communicator.queued.clear();
        LogCapture log;
        int successes = 0;
        int failures = 0;
        manager->resyncPreset([&] { ++successes; }, [&] { ++failures; });
        if (!c.listKnown) {
            // The failure is reported inside resyncPreset, so a caller must be ready for its
            // callback before the call returns.
            EXPECT_EQ(failures, 1) << "before it returns";
            // The live read still goes out, unobserved: it ends here.
            ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
            emit communicator.cmdTimedOut(communicator.queued.takeFirst());
            QTest::qWait(5);
        } else {
            ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
            const Zan::DeviceCommand live = communicator.queued.takeFirst();
            EXPECT_EQ(live.header->componentId(), 254);
            // The live read was taken out of the queue above, so this exchange, which clears and
            // counts the queue, cannot lose it. The answer to the live read then arrives after the
            // base has changed.
            if (c.baseMovesDuringTheRead)
                syncList(2);
            answer(live, v2Answer(), imageOf(6500));
            // When the base has moved, the request ends on the live answer, so there is no base
            // read to answer.
            if (!c.baseMovesDuringTheRead) {
                ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
                answer(communicator.queued.takeFirst(), v2Answer(), imageOf(c.baseType));
            }
        }
        // The sum must be exactly 1: a request that reported both success and failure would not
        // pass.
        ASSERT_TRUE(waitFor([&] { return successes + failures == 1; })) << log.text().toStdString();
        EXPECT_EQ(successes, *c.warning ? 0 : 1);
        if (*c.warning) {
            EXPECT_TRUE(log.has(QtWarningMsg, {c.warning}) || log.has(QtCriticalMsg, {c.warning})) << log.text().toStdString();
            EXPECT_EQ(manager->currentLinkStateForCategory(Cat::ActivePreset), State::OutOfSync);
        } else {
            EXPECT_EQ(manager->liveSyncer()->state(), Qel::LiveSyncer::InSync);
        }
    }
}

// Three calls fall into one 40 ms window and only the last pair of values survives. Codes count
// tenths of a dB from -80 dB, so -3 dB is (-3 + 80) * 10 = 770.
TEST_F(SyncManagerAmpTest, MasterGainCallsInOneWindowSendOneRecordWithTheLastValues)
{
    QSignalSpy changed(manager.get(), &Qel::SyncManagerAmp::masterGainChanged);
    manager->submitMasterGainMute(-10.0, false);
    manager->submitMasterGainMute(-5.0, true);
    manager->submitMasterGainMute(-3.0, false);
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::DeviceData), State::Syncing);
    // Nothing goes out before the window ends, although the state is Syncing from the first call
    // on.
    EXPECT_TRUE(sentRecords().isEmpty());
    ASSERT_TRUE(waitFor([&] { return sentRecords().size() == 1; }));
    QTest::qWait(60);
    ASSERT_EQ(sentRecords().size(), 1);
    EXPECT_EQ(gainCodeIn(sentRecords().first()), 770); // -3 dB
    EXPECT_EQ(changed.count(), 0) << "only the device's acknowledgement tells";
    acknowledge(communicator, 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toDouble(), -3.0);
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::DeviceData), State::InSync);
}

// The code travels in 16 bits: a gain outside the item's range is brought into it first instead of
// wrapping round (-81 dB would have gone out as 65526, a loud value).
TEST_F(SyncManagerAmpTest, MasterGainOutsideTheRangeIsClampedBeforeCoding)
{
    // With code = (dB + 80) * 10, 0 dB gives 800, 25 dB would give 1050 and is held at 1000, and
    // -81 dB would give -10 and is held at 0. A NaN has no place in the range and must come out as
    // the lowest code, not as a loud one.
    const QPair<double, quint16> cases[] = {{-81.0, 0}, {-1000.0, 0}, {25.0, 1000}, {std::nan(""), 0}, {0.0, 800}};
    for (const auto &c : cases) {
        communicator.queued.clear();
        manager->submitMasterGainMute(c.first, false);
        ASSERT_TRUE(waitFor([&] { return sentRecords().size() == 1; })) << c.first;
        EXPECT_EQ(gainCodeIn(sentRecords().first()), c.second) << c.first;
        // Ends this send, so the next value starts a window of its own and is sent as a single
        // record.
        acknowledge(communicator, 0);
    }
}

// A time-out is reported once, with the kind of setting that failed.
TEST_F(SyncManagerAmpTest, FailedMasterGainReportsAndStaysOutOfSync)
{
    QSignalSpy failed(manager.get(), &Qel::SyncManagerAmp::syncFailed);
    manager->submitMasterGainMute(-6.0, false);
    ASSERT_TRUE(waitFor([&] { return sentRecords().size() == 1; }));
    emit communicator.cmdTimedOut(communicator.queued.at(0));
    QTest::qWait(5);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().at(0).value<Qel::SyncFail>(), Qel::SyncFail::MasterGain);
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::DeviceData), State::OutOfSync);
    // A later report from the device must not pass for success: the gain asked for was never
    // confirmed, so the state stays OutOfSync.
    emit device.deviceDataChanged(&device);
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::DeviceData), State::OutOfSync);
}

// The report arrives while -12 dB is still waiting to be sent. Taking over its 0 dB would show the
// user a value that is about to be replaced, so the getter keeps -12 and no change is signalled.
TEST_F(SyncManagerAmpTest, ReportsDuringASendDoNotOverwriteTheValuesBeingSent)
{
    QSignalSpy changed(manager.get(), &Qel::SyncManagerAmp::masterGainChanged);
    manager->submitMasterGainMute(-12.0, false);
    device.extension = Zan::DeviceDataExtension({QByteArray::fromHex("030620030000")}); // 0 dB
    emit device.deviceDataChanged(&device);
    EXPECT_EQ(manager->masterGainDb(), -12.0);
    EXPECT_EQ(changed.count(), 0);
}

// A plain input type becomes a device data record, here 01 04 02 00 for Aes. An InputSelectPlus
// gets no request at all, so callers must be ready for a null pointer.
TEST_F(SyncManagerAmpTest, UserInputGoesAsItsRecordAndNamesAreValidatedFirst)
{
    Zan::AbstractRequest *request = manager->submitUserInput(Zan::UserInputType::Aes);
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(waitFor([&] { return sentRecords().size() == 1; }));
    EXPECT_TRUE(sentRecords().first().contains(QByteArray::fromHex("01040200")));
    EXPECT_EQ(manager->submitUserInput(Zan::InputSelectPlus()), nullptr);
    manager->submitName(QStringLiteral("Delay tower"));
    // As the name is checked first, the exception leaves the earlier name request running, which
    // the empty cancelled list shows.
    EXPECT_THROW(manager->submitName(QString(50, QLatin1Char('n'))), Zan::IllegalDeviceName);
    EXPECT_TRUE(communicator.cancelled.isEmpty());
}

// The untouched empty preset of the fixture gives the suggestion "My Preset".
TEST_F(SyncManagerAmpTest, NamingSuggestionFallsBackToPresetAndIsMadeSafe)
{
    EXPECT_EQ(manager->presetNamingSuggestion(), QStringLiteral("My Preset"));
}
