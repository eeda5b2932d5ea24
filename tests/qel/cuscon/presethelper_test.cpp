/*
 * Checks the helpers that tell which channels of a device preset a controller can be connected to.
 * getDevicePresetHelper() picks a helper by the kind of sync manager it is given, and the helper
 * then answers for an address whether it is available and active, how many EQ bands are free and
 * how it is displayed. It also connects a callback to the preset changes that can alter these
 * answers. The two amplifier families count and name channels differently, so each has its own
 * table of cases.
 */
#include "qel/cuscon/presethelper.h"

#include "support/deviceids.h"
#include "support/globalpresets.h"
#include "qel/sync/syncmanageramp.h"
#include "qel/sync/syncmanageramp2.h"
#include "qel/sync/syncmanagerspeaker.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include "channeladdresses.h"

#include "support/fakecusconpeer.h"

#include "support/testrepository.h"

#include <gtest/gtest.h>

using Qel::Cus::getDevicePresetHelper;
using Zan::TIAddr;

namespace {

class PresetHelperTest : public ::testing::Test
{
protected:
    // Runs before the test body, in which the presets are built.
    PresetHelperTest() { TestRepository::initResources(); }

    // Context object of the connections the helpers make; Qt drops them when it is destroyed.
    QObject context;
};

// Both a null manager and one of another family yield null, so callers have to check the result.
TEST_F(PresetHelperTest, OnlyTheTwoAmplifierFamiliesHaveHelpers)
{
    FakeCusConDevice speakerDevice{3_uid, 134_dti};
    auto speakerPreset = emptyPreset(251);
    Qel::SyncManagerSpeaker speaker(speakerPreset.get(), &speakerDevice);
    EXPECT_EQ(getDevicePresetHelper(nullptr), nullptr);
    EXPECT_EQ(getDevicePresetHelper(&speaker), nullptr);
}

TEST_F(PresetHelperTest, JovChannelsAndBasePresetChanges)
{
    FakeCusConDevice device{5_uid, 150_dti};
    auto preset = emptyPreset(6501);
    // Outputs 0 to 2 exist after this, which makes output 3 the missing one in the table.
    preset->deviceItem()->resizeChildArray(QStringLiteral("output"), 3);
    preset->itemForAddress(output(1).child(Zan::ActiveTag))->setData(true);
    preset->itemForAddress(output(2).child(Zan::ActiveTag))->setData(QStringLiteral("not a flag"));
    // In this family the EQ items present count as free bands, so five items give 5.
    preset->itemForAddress(input(0))->resizeChildArray(QStringLiteral("eq"), 5);
    Qel::SyncManagerAmp manager(preset.get(), &device);
    const auto helper = getDevicePresetHelper(&manager);
    ASSERT_NE(helper, nullptr);

    // Available and active are the same for this family, so one column serves both checks. An
    // output that is switched on still offers no EQ bands.
    const struct {
        TIAddr addr;
        bool available;
        int nFreeEqs;
        const char *what;
    } cases[] = {
        {input(0), true, 5, "an existing input"},
        {input(1), false, 0, "a missing input"},
        {output(0), false, 0, "an output switched off"},
        {output(1), true, 0, "an output switched on"},
        {output(3), false, 0, "a missing output"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(helper->isAddressAvailable(c.addr), c.available) << c.what;
        EXPECT_EQ(helper->isAddressActive(c.addr), c.available) << c.what;
        EXPECT_EQ(helper->nFreeEqs(c.addr), c.nFreeEqs) << c.what;
    }
    // Channels are counted from 0 in addresses and from 1 in the text.
    EXPECT_EQ(helper->addrToDisplayString(input(0)), QStringLiteral("Input 1"));

    int calls = 0;
    const auto connections = helper->connectToRelevantPresetChanges(&context, [&] { ++calls; });
    EXPECT_EQ(connections.size(), 1);
    // Of the four signals sent here, this one alone reaches the callback. A changed output flag,
    // another context address and a change of the whole preset leave the count at 1.
    emit preset->valueChanged(TIAddr{Zan::ContextTag, Zan::BasePresetTag});
    EXPECT_EQ(calls, 1);
    emit preset->valueChanged(output(1).child(Zan::ActiveTag));
    emit preset->valueChanged(TIAddr{Zan::ContextTag, Zan::BaseTag});
    emit preset->presetChanged();
    EXPECT_EQ(calls, 1);
}

TEST_F(PresetHelperTest, Amp2LogicalChannels)
{
    FakeCusConDevice device{7_uid, 176_dti};
    // Channel 0 on outputs 0 and 1, channel 1 on output 2; channels 2 and 3 feed nothing.
    auto preset = GlobalPresets::make({0, 0, 1}, {0, 1, 0});
    // Here existing EQ items count as used, the reverse of the other family: 24 - 2 = 22 bands
    // stay free on channel 0.
    preset->itemForAddress(input(0))->resizeChildArray(QStringLiteral("eq"), 2);
    Qel::SyncManagerAmp2 manager(preset.get(), &device, nullptr);
    const auto helper = getDevicePresetHelper(&manager);
    ASSERT_NE(helper, nullptr);

    // The description allows 24 bands per channel.
    const struct {
        TIAddr addr;
        bool available;
        bool active;
        int nFreeEqs;
        const char *text;
    } cases[] = {
        {input(0), true, true, 22, "1/2: ch0"},
        {input(1), true, true, 24, "3: ch1"},
        {input(2), true, false, 24, "<inactive channel #3>"},
        {input(3), true, false, 24, "<inactive channel #4>"},
        // Without a name item the number is shown, active or not.
        {input(4), false, false, 24, "<channel #5>"},
        {TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::NameTag}, true, true, 0, "<channel #1>"},
    };
    // Channels 2 and 3 exist but feed no output, so they are available and not active. Channel 0
    // feeds outputs 0 and 1, shown as "1/2". Input 4 does not exist yet still reports 24 free
    // bands, because none are in use there, whereas an address below a channel, such as its name,
    // reports 0.
    for (const auto &c : cases) {
        EXPECT_EQ(helper->isAddressAvailable(c.addr), c.available) << c.text;
        EXPECT_EQ(helper->isAddressActive(c.addr), c.active) << c.text;
        EXPECT_EQ(helper->nFreeEqs(c.addr), c.nFreeEqs) << c.text;
        EXPECT_EQ(helper->addrToDisplayString(c.addr), QString::fromLatin1(c.text));
    }

    int calls = 0;
    auto connections = helper->connectToRelevantPresetChanges(&context, [&] { ++calls; });
    // Two connections are made, and of the three signals below two reach the callback, so one of
    // them is not treated as relevant.
    EXPECT_EQ(connections.size(), 2);
    emit preset->presetChanged();
    emit preset->structureChanged(input(0), Zan::ChangeType::Add, TIAddr{Zan::EqTag, 2});
    emit preset->valueChanged(input(0).child(Zan::NameTag));
    EXPECT_EQ(calls, 2);
    // The returned handles let a caller end the notifications while the context object still
    // exists; the last signal no longer counts.
    for (const QMetaObject::Connection &c : connections)
        QObject::disconnect(c);
    emit preset->presetChanged();
    EXPECT_EQ(calls, 2);
}

} // namespace
