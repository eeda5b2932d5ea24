#include "qel/sync/syncmanagerspeaker.h"

#include "support/testrepository.h"
#include "zan/common/exception.h"
#include "queueddevice.h"
#include "zan/devices/presetlistsynceruserbase.h"
#include "zan/preset/dpreset.h"

#include <QSignalSpy>

using Cat = Qel::AbstractSyncManager::LinkCategory;
using State = Qel::AbstractSyncManager::LinkState;

namespace {

class SyncManagerSpeakerTest : public ::testing::Test
{
protected:
    SyncManagerSpeakerTest()
    {
        TestRepository::initResources();
        device.setPresetListSyncer(syncer);
        device.enableConversion();
        managerPtr = std::make_unique<Qel::SyncManagerSpeaker>(preset.get(), &device);
    }

    void answer(int cmd) { acknowledge(communicator, cmd); }

    FakeCommunicator communicator;
    QueuedDevice device{&communicator, 257};
    Zan::PresetListSyncerUserBase *syncer = new Zan::PresetListSyncerUserBase(&device);
    std::unique_ptr<Zan::DPreset> preset = emptyPreset(251);
    std::unique_ptr<Qel::SyncManagerSpeaker> managerPtr;
    Qel::SyncManagerSpeaker &manager() { return *managerPtr; }
};

} // namespace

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
    emit device.deviceDataChanged(&device);
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::DeviceData), State::OutOfSync);
    // A device the program does not talk to itself settles at once.
    manager().resyncDeviceData();
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::DeviceData), State::InSync);
}

TEST_F(SyncManagerSpeakerTest, InputLevelsGoAsExtensionAndPlainInputTypesAreIgnored)
{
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
    manager().syncPresetToDevice();
    ASSERT_TRUE(waitFor([&] { return manager().currentLinkStateForCategory(Cat::ActivePreset) != State::Syncing
                                     || !communicator.queued.isEmpty(); }));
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
    emit syncer->activePresetChanged();
    EXPECT_EQ(manager().currentLinkStateForCategory(Cat::ActivePreset), State::OutOfSync);
    EXPECT_TRUE(communicator.queued.isEmpty());
}
