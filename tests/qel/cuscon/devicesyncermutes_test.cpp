/*
 * Checks how DeviceSyncer treats mutes when a device has a live preset. For such a device the mute
 * is derived from the mutes of the outputs that each connected channel feeds, and setting it
 * writes those outputs in the preset instead of sending a command. A device without preset access
 * reports its own mute and takes value commands, and the syncer combines both kinds into one local
 * value. SetUp prepares the live preset, and start must run before a test uses the syncer. Preset
 * changes take effect within the call, so their checks follow directly, while value commands need
 * the event loop.
 */
#include "qel/cuscon/devicesyncer.h"

#include "support/deviceids.h"
#include "support/globalpresets.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/cuscondef/tcusconinfowithname.h"
#include "zan/preset/dpreset.h"

#include "support/fakecusconpeer.h"

#include "support/logcapture.h"
#include "support/projecttestsupport.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qel::Cus;
using Zan::CusConCtlType;
using Zan::CusConMuteValue;

namespace {

// Addresses a whole input channel, which is what the mute controls connect to. The mute flags sit
// on the outputs and are addressed by outputMute.
Zan::TIAddr channel(int n)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, n};
}

Zan::TIAddr outputMute(int k)
{
    return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, k, Zan::MuteTag};
}

struct Ctl {
    CusConCtlType type;
    std::vector<Zan::CusConConnection> connections;
};

// Builds the controls in the order given, so the index in the list is the position that the tests
// use. The running number keeps the names apart: c0, c1 and so on.
Zan::CusConDefinition controller(const std::vector<Ctl> &controls)
{
    Zan::CusConDefinition def(QStringLiteral("Mutes"), Qt::blue);
    int n = 0;
    for (const Ctl &c : controls) {
        Zan::CusConCtlDefinition control;
        control.name = QByteArray("c") + QByteArray::number(n++);
        control.type = c.type;
        control.connections = c.connections;
        def.addControl(control);
    }
    return def;
}

// Goes through value(), so a position past the end yields a default instead of failing.
CusConMuteValue muteAt(const Zan::CusConValues &values, int pos)
{
    return values.ctlValues.value(pos).value.value<CusConMuteValue>();
}

int valueCmdsTo(const FakeCusConDevice &device)
{
    return device.peer.count(Zan::BasicHeader::MsgCusConValue);
}

// Device 7 is a logical-channel amplifier whose live preset has channel 0 on outputs 0 and 1 and
// channel 1 on outputs 2 and 3; channels 2 and 3 feed no output. Device 9 has no preset access.
class DeviceSyncerMutesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the sync manager is asked for. The other device is not injected, and
        // that is why it has no preset access.
        devices.injectDevice(&amp);
        auto *manager = qobject_cast<Qel::SyncManagerAmp2 *>(devices.syncerForDevice(&amp));
        ASSERT_NE(manager, nullptr);
        livePreset = manager->preset();
        // Entry k of the first list is the channel that feeds output k, so {0, 0, 1, 1} puts
        // channel 0 on outputs 0 and 1 and channel 1 on outputs 2 and 3.
        livePreset->copyStateFrom(GlobalPresets::make({0, 0, 1, 1}, {0, 1, 0, 1}).get(), true);
    }

    // Runs the syncer up to InSync with interest registered. The definition is kept in def,
    // because tests later look up values by its id.
    void start(const Zan::CusConDefinition &definition, std::initializer_list<FakeCusConDevice *> carriers)
    {
        def = definition;
        syncer = std::make_unique<DeviceSyncer>(Zan::tCusConInfoWithName(def.infoStruct(), def.displayNameLatin1()),
                                                &devices, nullptr);
        syncer->setBatchIntervalMs(10);
        for (FakeCusConDevice *device : carriers) {
            // A test may have installed its own values beforehand; installing again would replace
            // them.
            if (!device->peer.controllers.contains(def.id()))
                install(*device, def);
            syncer->addDevice(device);
        }
        ASSERT_TRUE(waitFor([&] { return !syncer->isBusy(); }));
        syncer->registerInterest();
        ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync && !syncer->isBusy(); }))
            << log.text().toStdString();
    }

    // Changes the preset directly and not through the syncer, which has to notice the change by
    // itself.
    void muteOutput(int k, bool muted) { livePreset->writeValue(outputMute(k), muted, false); }

    LogCapture log;
    // Outlive the device manager, whose sync manager still speaks to them when it goes.
    FakeCusConDevice amp{7_uid};
    FakeCusConDevice other{9_uid};
    Qel::DeviceManager devices{const_cast<Qel::DCRUniversal *>(projectTestRepository()),
                               QHostAddress(QStringLiteral("127.0.0.1"))};
    // Obtained from the sync manager and not owned by the fixture.
    Zan::DPreset *livePreset = nullptr;
    Zan::CusConDefinition def;
    // Declared last and so destroyed first, while the devices, the manager and the preset it
    // follows still exist.
    std::unique_ptr<DeviceSyncer> syncer;
};

TEST_F(DeviceSyncerMutesTest, ValuesAreDerivedFromTheChannelsOutputs)
{
    // Both outputs of channel 0 are muted before the start, so the first derivation already finds
    // them.
    muteOutput(0, true);
    muteOutput(1, true);
    // The preset has no such channel, so a connection to it can contribute no state.
    const Zan::TIAddr missing = channel(9);
    start(controller({{CusConCtlType::Mute, {{7_uid, channel(0)}, {7_uid, channel(1)}}},
                      {CusConCtlType::Mute, {{7_uid, channel(0)}, {7_uid, missing}}},
                      {CusConCtlType::Mute, {{7_uid, missing}}},
                      {CusConCtlType::Mute, {{7_uid, channel(1)}}},
                      {CusConCtlType::Mute, {{7_uid, channel(2)}}}}),
          {&amp});
    const struct {
        int pos;
        CusConMuteValue expected;
        const char *what;
    } cases[] = {
        {0, CusConMuteValue::PartiallyMuted, "a muted and an unmuted channel"},
        {1, CusConMuteValue::Muted, "a missing channel does not count"},
        {2, CusConMuteValue::NoState, "only a missing channel"},
        {3, CusConMuteValue::NotMuted, "no output muted"},
        {4, CusConMuteValue::NoState, "a channel without outputs"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(muteAt(syncer->values(), c.pos), c.expected) << c.what;
        // With a single device the combined value and the device's own value have to agree.
        EXPECT_EQ(muteAt(syncer->valuesOnDevice(&amp), c.pos), c.expected) << c.what;
    }

    // One output of channel 1 muted: that channel alone reads partially muted.
    QSignalSpy loaded(syncer.get(), &DeviceSyncer::valuesLoaded);
    // Channel 1 feeds outputs 2 and 3, and now only output 2 is muted. Position 0 was partially
    // muted before and stays so, which leaves one changed value and one signal.
    muteOutput(2, true);
    EXPECT_EQ(muteAt(syncer->values(), 3), CusConMuteValue::PartiallyMuted);
    EXPECT_EQ(loaded.count(), 1);
    // A value change elsewhere re-derives, but nothing changed: no signal.
    livePreset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 2, Zan::MuteTag}, true, false);
    livePreset->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::NameTag}, QStringLiteral("x"), false);
    EXPECT_EQ(loaded.count(), 1);
}

TEST_F(DeviceSyncerMutesTest, SettingAMuteWritesEveryOutputOfItsChannels)
{
    start(controller({{CusConCtlType::Mute, {{7_uid, channel(0)}, {7_uid, channel(1)}}},
                      {CusConCtlType::Mute, {{7_uid, channel(2)}}}}),
          {&amp});
    // Taken after the start, so that the final comparison covers only what the edits below cause.
    const int cmdsBefore = valueCmdsTo(amp);
    syncer->setValue(0, QVariant::fromValue(CusConMuteValue::Muted));
    // Channels 0 and 1 together feed outputs 0 to 3. No wait is needed, because setValue writes
    // the preset before it returns.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(livePreset->readValue(outputMute(k)).toBool()) << "output " << k;
    EXPECT_EQ(muteAt(syncer->values(), 0), CusConMuteValue::Muted);

    syncer->setValue(0, QVariant::fromValue(CusConMuteValue::NotMuted));
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(livePreset->readValue(outputMute(k)).toBool()) << "output " << k;

    // A partial state is never written.
    muteOutput(3, true);
    syncer->setValue(0, QVariant::fromValue(CusConMuteValue::PartiallyMuted));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Trying to patch non-standard mute value"}));
    // Output 0 stays unmuted and output 3 stays muted: the refused edit leaves the mixture as it
    // was.
    EXPECT_FALSE(livePreset->readValue(outputMute(0)).toBool());
    EXPECT_TRUE(livePreset->readValue(outputMute(3)).toBool());

    QTest::qWait(30); // past the batch interval: still no value command
    EXPECT_EQ(valueCmdsTo(amp), cmdsBefore);
}

TEST_F(DeviceSyncerMutesTest, DevicesAreAggregatedAndThoseWithoutPresetTakeValueCommands)
{
    muteOutput(0, true);
    muteOutput(1, true);
    const Zan::CusConDefinition both = controller({{CusConCtlType::Mute, {{7_uid, channel(0)}, {9_uid, channel(0)}}}});
    Zan::CusConValues reported = both.buildZeroValues();
    reported.ctlValues[0].value = QVariant::fromValue(CusConMuteValue::NotMuted);
    // Installed before start, which leaves an existing controller alone, so that this device
    // reports NotMuted and not the zero value.
    install(other, both, reported);
    start(both, {&amp, &other});
    EXPECT_TRUE(log.has(QtWarningMsg, {"Can't connect preset for", "Amp9"}));
    EXPECT_TRUE(log.has(QtWarningMsg, {"Can't patch cuscon", "no preset access implemented for this type"}));
    // Device 7's channel is muted, device 9 reports its own state, not muted.
    EXPECT_EQ(muteAt(syncer->values(), 0), CusConMuteValue::PartiallyMuted);

    syncer->setValue(0, QVariant::fromValue(CusConMuteValue::Muted));
    // One command brings device 9 up to date, while device 7 takes the same edit through its
    // preset and receives none.
    ASSERT_TRUE(waitFor([&] { return valueCmdsTo(other) == 1 && !syncer->isBusy(); }));
    EXPECT_EQ(other.peer.valuesOf(def.id()).ctlValues[0].value.value<CusConMuteValue>(), CusConMuteValue::Muted);
    EXPECT_EQ(valueCmdsTo(amp), 0);
}

TEST_F(DeviceSyncerMutesTest, AnEditWinsOverTheMuteDerivedFromTheDevicesOldValues)
{
    // Writing the preset derives the mute again while device 9 still holds the old value; that must not
    // replace the edit, and the device with preset access has no command to wait for.
    const Zan::CusConDefinition both = controller({{CusConCtlType::Mute, {{7_uid, channel(0)}, {9_uid, channel(0)}}}});
    Zan::CusConValues reported = both.buildZeroValues();
    reported.ctlValues[0].value = QVariant::fromValue(CusConMuteValue::NotMuted);
    install(other, both, reported);
    start(both, {&amp, &other});
    ASSERT_EQ(muteAt(syncer->values(), 0), CusConMuteValue::NotMuted);

    syncer->setValue(0, QVariant::fromValue(CusConMuteValue::Muted));
    // Checked before the event loop runs, while the command for device 9 is still to be sent.
    // Deriving from the devices at this moment would give PartiallyMuted.
    EXPECT_EQ(muteAt(syncer->values(), 0), CusConMuteValue::Muted);
    ASSERT_TRUE(waitFor([&] { return valueCmdsTo(other) == 1 && !syncer->isBusy(); }));
    EXPECT_EQ(other.peer.valuesOf(def.id()).ctlValues[0].value.value<CusConMuteValue>(), CusConMuteValue::Muted);
    ASSERT_TRUE(waitFor([&] { return syncer->valueState() == ValueState::InSync; })) << int(syncer->valueState());
    // The preset write settles this device at once; if it waited for a command, the total could
    // not reach InSync.
    EXPECT_EQ(syncer->valueStateForDevice(&amp), ValueState::InSync);
    EXPECT_EQ(muteAt(syncer->values(), 0), CusConMuteValue::Muted);
}

TEST_F(DeviceSyncerMutesTest, WithoutInterestPresetChangesAreNotFollowed)
{
    start(controller({{CusConCtlType::Mute, {{7_uid, channel(0)}}}}), {&amp});
    EXPECT_EQ(muteAt(syncer->values(), 0), CusConMuteValue::NotMuted);
    // From here on the syncer must not react to the preset, so the two writes below leave its
    // record of the device at NotMuted.
    syncer->unregisterInterest();
    muteOutput(0, true);
    muteOutput(1, true);
    EXPECT_EQ(muteAt(syncer->valuesOnDevice(&amp), 0), CusConMuteValue::NotMuted);
    syncer->registerInterest();
    // Sent by hand, because the mutes changed while nobody was following. It makes the syncer
    // derive the value again, from the outputs as they are now.
    emit livePreset->presetChanged();
    EXPECT_EQ(muteAt(syncer->values(), 0), CusConMuteValue::Muted);
}

TEST_F(DeviceSyncerMutesTest, RemovedDeviceIsNoLongerFollowed)
{
    start(controller({{CusConCtlType::Mute, {{7_uid, channel(0)}}}}), {&amp});
    syncer->removeDevice(&amp);
    // Created after the removal, so that a signal caused by the removal itself would not be
    // counted.
    QSignalSpy loaded(syncer.get(), &DeviceSyncer::valuesLoaded);
    muteOutput(0, true);
    // Tries the second way in which a change can arrive, after the write of a single value above;
    // neither may reach the syncer.
    emit livePreset->presetChanged();
    EXPECT_EQ(loaded.count(), 0);
}

} // namespace
