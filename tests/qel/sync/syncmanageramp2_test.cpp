/*
 * Drives a Qel::SyncManagerAmp2 against a fake communicator that collects commands in its queued
 * list until the test acknowledges, refuses or times them out. Most tests make one call on the
 * manager, wait for the event loop to queue the commands, end them one way or another and then
 * read the link state of the category concerned. The device's own reports are played by changing
 * the device's data first and emitting its signal after that. Time for the uptime test comes from
 * a counter in the fixture, so no test waits for real seconds. The last test needs no fixture and
 * checks a feature query over several firmware and feature words.
 */
#include "qel/sync/syncmanageramp2.h"

#include "qel/sync/presetprovidersma2.h"
#include "support/deviceids.h"
#include "support/testrepository.h"
#include "zan/common/exception.h"
#include "zan/devices/presetlistsynceramp2.h"
#include "queueddevice.h"
#include "support/v2answer.h"
#include "support/waitfor.h"
#include "zan/preset/dpreset.h"

#include <QSignalSpy>
#include <QtEndian>

using Cat = Qel::AbstractSyncManager::LinkCategory;
using State = Qel::AbstractSyncManager::LinkState;
using namespace std::chrono_literals;

namespace {

// Builds the 10-byte record that carries the two uptime counters in seconds: bytes 2 to 5 hold the
// current uptime and bytes 6 to 9 the total, both little-endian whatever the host. The second byte
// equals the record's full length. uptimeRecord(5, 10) gives 09 0a 05 00 00 00 0a 00 00 00.
QByteArray uptimeRecord(quint32 uptime, quint32 total)
{
    QByteArray r(10, '\0');
    r[0] = 9;
    r[1] = 10;
    qToLittleEndian<quint32>(uptime, r.data() + 2);
    qToLittleEndian<quint32>(total, r.data() + 6);
    return r;
}

// The order of the members matters: the device takes the communicator's address, the syncer the
// device's, and the manager uses preset, device and clockMs. Declared last, the manager is
// destroyed first, while the others still exist.
class SyncManagerAmp2Test : public ::testing::Test
{
protected:
    SyncManagerAmp2Test()
    {
        TestRepository::initResources();
        device.setPresetListSyncer(syncer);
        manager = std::make_unique<Qel::SyncManagerAmp2>(preset.get(), &device, nullptr);
        // The lambda reads clockMs at every call, so a test moves the manager's time just by
        // adding milliseconds to it.
        manager->setClock([this] { return clockMs; });
    }

    // Replaces the whole extension by this one block, so a record left out of it is no longer in
    // the device's data. The data is stored before the signal because the signal carries only the
    // device pointer.
    void report(const QByteArray &block)
    {
        device.extension = Zan::DeviceDataExtension({block});
        emit device.receivedDeviceData(&device);
    }

    // The status bit changes before the signal, so a slot that asks the device back already sees
    // the new state.
    void setOnline(bool online)
    {
        device.status = QBitArray(1, online);
        emit device.onlineStateChanged(&device);
    }

    FakeCommunicator communicator;
    QueuedDevice device{&communicator, 176_dti};
    Zan::PresetListSyncerAmp2 *syncer = new Zan::PresetListSyncerAmp2(&device);
    std::unique_ptr<Zan::DPreset> preset = emptyPreset(4001);
    qint64 clockMs = 1000;
    std::unique_ptr<Qel::SyncManagerAmp2> manager;
};

} // namespace

// The steps share one manager and build on each other, so their order is part of the test: each
// expected value counts from the last report that held an uptime record.
TEST_F(SyncManagerAmp2Test, UptimeAdvancesWithLocalTimeAndStandsStillOffline)
{
    report(uptimeRecord(0, 152580));
    struct Step
    {
        const char *name;
        std::function<void()> act;
        qint64 current;
        qint64 total;
    };
    // Trace: the report comes at 1000 ms with 0 and 152580. 61.9 s later whole seconds are shown,
    // so 61 and 152641. Offline the values freeze, yet the 100 s are not lost: back online plus 1
    // s makes 61.9 + 100 + 1 = 162.9, shown as 162 and 152742. The last report starts again from 5
    // and 10, and 999 ms more is not yet a second.
    const std::vector<Step> steps = {
        {"at the report", [] {}, 0, 152580},
        {"61.9 s later", [&] { clockMs += 61900; }, 61, 152641},
        {"offline 100 s", [&] { setOnline(false); clockMs += 100000; }, 61, 152641},
        {"online again: offline time counts", [&] { setOnline(true); clockMs += 1000; }, 162, 152742},
        {"report without record changes nothing", [&] { report(QByteArray::fromHex("01040200")); }, 162, 152742},
        {"next report resets", [&] { report(uptimeRecord(5, 10)); clockMs += 999; }, 5, 10},
    };
    for (const Step &s : steps) {
        s.act();
        const Qel::SyncManagerAmp2::Uptime up = manager->uptime();
        EXPECT_EQ(up.current.count(), s.current) << s.name;
        EXPECT_EQ(up.total.count(), s.total) << s.name;
    }
}

TEST_F(SyncManagerAmp2Test, InvalidNameThrowsBeforeTheRunningNameRequestIsAborted)
{
    manager->submitName(QStringLiteral("Stage left"));
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 1; }));
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::DeviceData), State::Syncing);
    // The name is checked before anything else is touched: the throw must leave the running
    // request queued and uncancelled.
    EXPECT_THROW(manager->submitName(QString(40, QLatin1Char('x'))), Zan::IllegalDeviceName);
    EXPECT_TRUE(communicator.cancelled.isEmpty());
    EXPECT_EQ(communicator.queued.size(), 1);
    // The first request still ends as usual.
    acknowledge(communicator, 0);
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::DeviceData), State::InSync);
}

// All three erases are queued together. The first succeeds, the second times out, and the third is
// still open at that moment, so it is the one to be cancelled.
TEST_F(SyncManagerAmp2Test, FailedEraseAbortsTheOthersAndFailsOnce)
{
    int successes = 0;
    int failures = 0;
    manager->deleteXovers({Index(1, false, 20), Index(2, false, 20), Index(3, false, 20)}, [&] { ++successes; },
                          [&] { ++failures; });
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 3; }));
    acknowledge(communicator, 0);
    emit communicator.cmdTimedOut(communicator.queued.at(1));
    // Gives a second failure call or a reread the time to appear before the checks that neither
    // came.
    QTest::qWait(10);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(communicator.cancelled.size(), 1) << "the third erase is aborted";
    EXPECT_EQ(communicator.queued.size(), 3) << "no catalogue reread";
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::XoverPresetInfoList), State::OutOfSync);
}

TEST_F(SyncManagerAmp2Test, ErasesThenOneCatalogueReread)
{
    int failures = 0;
    manager->deleteXovers({Index(1, false, 20), Index(2, false, 20), Index(3, false, 20)}, [] {}, [&] { ++failures; });
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 3; }));
    for (int i = 0; i < 3; ++i) {
        // Checked before each acknowledgement, the last included: with two of three erases done
        // there is still no fourth command.
        EXPECT_EQ(communicator.queued.size(), 3) << "no reread before the last erase";
        acknowledge(communicator, i);
    }
    ASSERT_TRUE(waitFor([&] { return communicator.queued.size() == 4; }));
    // The expected command comes from the device's own command factory, so the comparison does not
    // depend on bytes written out here.
    const Zan::DeviceCommand catalogue =
        device.cmdFactories().first()->retrievePresetListCmds(Zan::PresetListReqXoverCatalogue).first();
    EXPECT_EQ(communicator.queued.at(3).header->msgData(), catalogue.header->msgData());
    EXPECT_EQ(failures, 0);
}

// How a failed read of the active preset shows: an unknown resource or an image that does not import
// leaves the preset Unreadable, any other failure OutOfSync; a read asked for while one runs joins it.
TEST_F(SyncManagerAmp2Test, FailedReadsOfTheActivePresetAreUnreadableOrOutOfSync)
{
    // An answer header that fits the command but carries an error code, as from a device that
    // replies and declines.
    const auto refusal = [](const Zan::DeviceCommand &cmd, Zan::DeviceError::ErrCode code) {
        auto h = v2AnswerTo(cmd);
        h->setError(Zan::DeviceError(code));
        return h;
    };
    struct Case
    {
        const char *what;
        // Ends the queued read in this row's way.
        std::function<void(const Zan::DeviceCommand &)> end;
        State state;
    };
    const Case cases[] = {
        {"unknown resource", [&](const Zan::DeviceCommand &cmd) {
             emit communicator.receivedResponse(cmd, refusal(cmd, Zan::DeviceError::UnknownResource), {});
         }, State::Unreadable},
        {"busy", [&](const Zan::DeviceCommand &cmd) {
             emit communicator.receivedResponse(cmd, refusal(cmd, Zan::DeviceError::Busy), {});
         }, State::OutOfSync},
        {"an image that does not import", [&](const Zan::DeviceCommand &cmd) {
             // The header reports no error here, so the failure can only come from importing the
             // 80 filler bytes.
             emit communicator.receivedResponse(cmd, v2AnswerTo(cmd), QByteArray(80, '\x5a'));
         }, State::Unreadable},
        {"no answer", [&](const Zan::DeviceCommand &cmd) { emit communicator.cmdTimedOut(cmd); }, State::OutOfSync},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        communicator.queued.clear();
        int failures = 0;
        manager->resyncPreset([] {}, [&] { ++failures; });
        ASSERT_TRUE(waitFor([&] { return !communicator.queued.isEmpty(); }));
        // A second read joins the running one: nothing more goes out, and it ends with it.
        manager->resyncPreset([] {}, [&] { ++failures; });
        // Time for a second command to show up, if the joined call had queued one.
        QTest::qWait(5);
        ASSERT_EQ(communicator.queued.size(), 1);
        EXPECT_EQ(manager->currentLinkStateForCategory(Cat::ActivePreset), State::Syncing);
        c.end(communicator.queued.first());
        // One ended command must run the failure callbacks of both callers.
        ASSERT_TRUE(waitFor([&] { return failures == 2; }));
        EXPECT_EQ(manager->currentLinkStateForCategory(Cat::ActivePreset), c.state);
    }
}

// Walks one manager through the states of the active preset. The provider does not follow the link
// state one to one: while the push runs the link is Syncing, but the provider stays NotCurrent.
TEST_F(SyncManagerAmp2Test, LiveSyncerDecidesTheActivePresetState)
{
    Qel::SyncInterest interest({Cat::ActivePreset}, manager.get());
    communicator.queued.clear();
    // Takes the place of a completed read, so the live syncer is in step without any image being
    // answered.
    manager->notifyPresetSyncFinish();
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::ActivePreset), State::InSync);
    // An edit that cannot be sent live.
    manager->liveSyncer()->onPresetValueChanged(Zan::TIAddr::fromString(QStringLiteral("/device/nr")));
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::ActivePreset), State::OutOfSync);
    Qel::PresetProviderSma2 provider(manager.get());
    EXPECT_EQ(provider.state(), Qel::PresetProvider::NotCurrent);
    // Writing the whole preset brings it back once the request finishes.
    Zan::AbstractRequest *push = provider.push();
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::ActivePreset), State::Syncing);
    EXPECT_EQ(provider.state(), Qel::PresetProvider::NotCurrent);
    // With true the failure turns the provider Unavailable instead of leaving it NotCurrent.
    manager->notifyPresetSyncFail(true);
    EXPECT_EQ(provider.state(), Qel::PresetProvider::Unavailable);
    EXPECT_EQ(manager->submitUserInput(Zan::UserInputType::Analog), nullptr);
}

// Nobody watches the active preset: another one on the device stops the live syncer, which marks it, and
// nothing is read.
TEST_F(SyncManagerAmp2Test, ActivePresetChangeWithoutInterestStopsTheLiveSyncer)
{
    manager->notifyPresetSyncFinish();
    // Without a running live syncer the Inactive expected below would prove nothing.
    ASSERT_NE(manager->liveSyncer()->state(), Qel::LiveSyncer::Inactive);
    communicator.queued.clear();
    emit syncer->activePresetChanged();
    EXPECT_EQ(manager->liveSyncer()->state(), Qel::LiveSyncer::Inactive);
    EXPECT_EQ(manager->currentLinkStateForCategory(Cat::ActivePreset), State::OutOfSync);
    EXPECT_TRUE(communicator.queued.isEmpty());
}

TEST(Amp2HasDante, FeatureBitOrOldFirmware)
{
    struct Case
    {
        quint32 firmware;
        quint32 features;
        bool expected;
    };
    // Firmware words: major in the top byte (0.104.0.9 = 0x00680009).
    const Case cases[] = {
        {0x00680009, 0, true},
        {0x00680100, 0, false},
        {0x00680100, 1, true},
        {0x01000000, 1, true},
    };
    TestRepository::initResources();
    for (const Case &c : cases) {
        FakeCommunicator communicator;
        QueuedDevice device{&communicator, 176_dti};
        Zan::tDeviceData record;
        record.typeId = 176_dti;
        record.firmwareVersion = c.firmware;
        record.hardwareFeatures = c.features;
        // The record is in place before the manager is built, and each row gets a new device and
        // manager, so nothing carries over.
        device.data = Zan::DeviceData(record);
        auto preset = emptyPreset(4001);
        Qel::SyncManagerAmp2 manager(preset.get(), &device, nullptr);
        EXPECT_EQ(Qel::Amp2::hasDante(&manager), c.expected) << std::hex << c.firmware << " " << c.features;
    }
}
