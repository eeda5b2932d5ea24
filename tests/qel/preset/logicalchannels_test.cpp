/*
 * Checks the functions that relate logical channels, the inputs of a device, to the amplifier
 * outputs that play them. Each output names its channel by index, with 255 for none, and
 * everything else is worked out from these references: formulas such as "1/2", free channels, and
 * the output for each way. The tests build presets from a list of such references, sometimes with
 * a second list for the ways. The last test checks the presets that are built empty or extracted
 * from one channel.
 */
#include "qel/preset/logicalchannels.h"

#include "support/globalpresets.h"
#include "support/testrepository.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <gtest/gtest.h>

namespace {

using namespace Qel::Amp2;
using Zan::TIAddr;

// Only builds an address and does not ask whether the channel exists, so channel(255) can stand
// for a free output.
TIAddr channel(int n)
{
    return TIAddr{Zan::DeviceTag, Zan::InputTag, n};
}

TIAddr output(int k)
{
    return TIAddr{Zan::DeviceTag, Zan::OutputTag, k};
}

TEST(LogicalChannels, ListFunctions)
{
    // The position in the list is the output and the value its channel: outputs 0 and 2 both hold
    // channel 2.
    EXPECT_EQ(outputsOfChannel({2, 255, 2, 0}, 2), (QVector<int>{0, 2}));
    EXPECT_EQ(outputsOfChannel({2, 255, 2, 0}, 1), QVector<int>{});
    // Channels 0 and 2 appear in the list, which leaves 1 and 3 of the four. In the next line the
    // 7 lies beyond the two channels and uses up neither.
    EXPECT_EQ(unreferencedChannels({2, 255, 2, 0}, 4), (QVector<int>{1, 3}));
    EXPECT_EQ(unreferencedChannels({7}, 2), (QVector<int>{0, 1}));
    // Formulas count outputs from one, so the indexes 0 and 1 read "1/2".
    EXPECT_EQ(channelFormulaFromList({0, 1}), QStringLiteral("1/2"));
    EXPECT_EQ(channelFormulaFromList({}), QString());
}

TEST(LogicalChannels, AllOutputsFree)
{
    const auto preset = GlobalPresets::make({255, 255, 255, 255});
    EXPECT_EQ(channelFormulas(preset.get()), (QStringList{QString(), QString(), QString(), QString()}));
    EXPECT_EQ(nOutputsUnused(preset.get()), 4);
    EXPECT_EQ(unusedChannelAddrs(preset.get()), (QVector<TIAddr>{channel(0), channel(1), channel(2), channel(3)}));
    // The formula before the colon is empty because no output plays the channel.
    EXPECT_EQ(fullChannelName(preset.get(), channel(1)), QStringLiteral(": ch1"));
    EXPECT_TRUE(outputMapForLogicalChannel(preset.get(), channel(0)).isEmpty());
    // A free output gives no empty address but one with index 255, so a caller has to check for
    // that value.
    EXPECT_EQ(readInRef(preset.get(), output(0)), channel(255));
}

TEST(LogicalChannels, OutputsOfAChannel)
{
    // Channel 2 plays outputs 2 and 3 (ways 0 and 1), channel 0 outputs 0 and 1, both on way 1.
    const auto preset = GlobalPresets::make({0, 0, 2, 2}, {1, 1, 0, 1});
    const QMap<int, TIAddr> map = outputMapForLogicalChannel(preset.get(), channel(0));
    EXPECT_EQ(map.keys(), QList<int>{1});
    EXPECT_EQ(map.value(1), output(1)); // the later output wins
    EXPECT_EQ(outputMapForLogicalChannel(preset.get(), channel(2)),
              (QMap<int, TIAddr>{{0, output(2)}, {1, output(3)}}));
    // Both outputs count here because they sit on different ways. For channel 0 the map above
    // holds one entry although two outputs play it.
    EXPECT_EQ(nOutputsUsedByLogicalChannel(preset.get(), channel(2)), 2);
    EXPECT_EQ(nOutputsUnused(preset.get()), 0);
    EXPECT_EQ(fullChannelName(preset.get(), channel(2)), QStringLiteral("3/4: ch2"));
    EXPECT_EQ(unusedChannelAddrs(preset.get()), (QVector<TIAddr>{channel(1), channel(3)}));
    EXPECT_EQ(readInRef(preset.get(), output(3)), channel(2));

    // Outputs held by the channel count as available.
    EXPECT_TRUE(isSpaceAvailableForChannel(preset.get(), channel(0), 2));
    // Channel 0 holds two outputs and none is free, so three do not fit. Once output 3 is freed
    // below, two held and one free make three.
    EXPECT_FALSE(isSpaceAvailableForChannel(preset.get(), channel(0), 3));
    GlobalPresets::setOutput(preset.get(), 3, Zan::InputRefTag, 255);
    EXPECT_TRUE(isSpaceAvailableForChannel(preset.get(), channel(0), 3));
}

TEST(LogicalChannels, FormulasOnlyForExistingChannels)
{
    // Output 0 names channel 5, which does not exist, and so appears in no formula. Output 3 plays
    // channel 0, hence "4", and outputs 1 and 2 play channel 1, hence "2/3".
    const auto preset = GlobalPresets::make({5, 1, 1, 0});
    EXPECT_EQ(channelFormulas(preset.get()), (QStringList{QStringLiteral("4"), QStringLiteral("2/3"), QString(), QString()}));
}

TEST(LogicalChannels, AmplifierChannelInTheContext)
{
    const auto preset = GlobalPresets::make({255, 255});
    GlobalPresets::setOutput(preset.get(), 1, Zan::AmpRefTag, 2);
    GlobalPresets::setOutput(preset.get(), 1, Zan::AmpChannelTag, 3);
    // The result is an address below the context, not below the device, made from the amplifier
    // and the channel number stored at the output.
    EXPECT_EQ(readAmpCtxRef(preset.get(), output(1)), (TIAddr{Zan::ContextTag, Zan::AmpRefTag, 2, Zan::AmpChannelTag, 3}));
}

TEST(LogicalChannels, EmptyAndSingleChannelPresets)
{
    // The function returns a plain pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    const std::unique_ptr<Zan::DPreset> empty(buildEmptyPreset(&testRepository(), Zan::DeviceSpecMini()));
    EXPECT_EQ(empty->presetTypeId(), 4001);
    EXPECT_EQ(empty->nChildren(TIAddr{Zan::DeviceTag}, Zan::AmpTag), 1);
    EXPECT_EQ(empty->nChildren(TIAddr{Zan::DeviceTag}, Zan::InputTag), 4);
    ASSERT_EQ(empty->nChildren(TIAddr{Zan::DeviceTag}, Zan::OutputTag), 4);
    // No output plays a channel yet, but each is already wired to the amplifier channel of its own
    // number.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(empty->readValue(output(k).child(Zan::InputRefTag)).toInt(), 255);
        EXPECT_EQ(empty->readValue(output(k).child(Zan::AmpRefTag)).toInt(), 0);
        EXPECT_EQ(empty->readValue(output(k).child(Zan::AmpChannelTag)).toInt(), k);
    }

    const auto preset = GlobalPresets::make({1, 1, 255, 255});
    // Channel 2 plays no output and can be extracted all the same. In the new preset it is input
    // 0, with its name and speaker reference kept.
    const std::unique_ptr<Zan::DPreset> single(extractChannelPreset(preset.get(), channel(2), &testRepository()));
    EXPECT_EQ(single->presetTypeId(), 4003);
    EXPECT_EQ(single->nChildren(TIAddr{Zan::DeviceTag}, Zan::InputTag), 1);
    EXPECT_EQ(single->nChildren(TIAddr{Zan::DeviceTag}, Zan::OutputTag), 0);
    EXPECT_EQ(single->readValue(TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::NameTag}).toString(), QStringLiteral("ch2"));
    EXPECT_EQ(single->readValue(TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::SpeakerPresetRefTag, Zan::PresetIdTag}).toString(),
              QStringLiteral("p2"));
}

} // namespace
