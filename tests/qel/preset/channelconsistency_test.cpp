/*
 * Exercises the functions that keep a preset's input channels and its outputs in step. Presets
 * come from GlobalPresets::make, which takes one input reference per output and, optionally, one
 * way number per output; a call under test then changes the preset in place, and read() collects
 * the resulting column for comparison. A channel owns the outputs whose reference carries its
 * number, and 255 stands on outputs that no channel holds. Multi-way channels may sit only on
 * fixed blocks of outputs, so the expected vectors follow from which blocks are free, already held
 * or cut off by the preset's size.
 */
#include "qel/preset/channelconsistency.h"

#include "support/globalpresets.h"
#include "qel/preset/logicalchannels.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitemdescription.h"

#include <gtest/gtest.h>

namespace {

using namespace Qel::Amp2;
using Zan::TIAddr;

TIAddr channel(int n)
{
    return TIAddr{Zan::DeviceTag, Zan::InputTag, n};
}

// Builds a speaker preset description with n ways. The number of entries is what the tests vary;
// the category itself is the same for each way.
Zan::XoverPresetInfoProvider::Info nWays(int n)
{
    Zan::XoverPresetInfoProvider::Info info;
    info.channelCategories.fill(Zan::ChannelFr, n);
    return info;
}

// Returns one value per output, in output order, so a whole column can be compared at once. The
// conversion to int lets flags such as mute be compared as 0 and 1.
QVector<int> read(const Zan::DPreset *preset, const Zan::Tag &tag)
{
    QVector<int> values;
    for (int k = 0; k < preset->nChildren(TIAddr{Zan::DeviceTag}, Zan::OutputTag); ++k)
        values << preset->readValue(TIAddr{Zan::DeviceTag, Zan::OutputTag, k, tag}).toInt();
    return values;
}

TEST(ChannelConsistency, OutputBlocks)
{
    // Two ways split the outputs into the pairs 0-1 and 2-3, four ways need all four outputs, and
    // counts without a block give an empty list rather than an error.
    EXPECT_EQ(allowedInrefsForNChannels(2), (QVector<QVector<int>>{{0, 1}, {2, 3}}));
    EXPECT_EQ(allowedInrefsForNChannels(4), (QVector<QVector<int>>{{0, 1, 2, 3}}));
    for (int n : {0, 5, -1})
        EXPECT_TRUE(allowedInrefsForNChannels(n).isEmpty()) << n;
}

TEST(ChannelConsistency, ChannelTakesABlockForItsWays)
{
    const struct
    {
        const char *name;
        // Input reference of each output before the call; its size also sets the number of
        // outputs.
        QVector<int> refs;
        // Way number of each output inside its channel, counted from 0. An output that is released
        // goes back to 0.
        QVector<int> ways;
        int channel;
        int nWays;
        bool assigned;
        QVector<int> refsAfter;
        QVector<int> waysAfter;
    } cases[] = {
        {"keeps the first block inside what it holds, releases the rest", {0, 0, 255, 255}, {0, 1, 0, 0}, 0, 1, true,
         {0, 255, 255, 255}, {0, 0, 0, 0}},
        {"moves into the first free block", {0, 0, 255, 255}, {0, 1, 0, 0}, 1, 2, true, {0, 0, 1, 1}, {0, 1, 0, 1}},
        {"holding outputs apart from every block loses them", {0, 255, 0, 255}, {0, 0, 1, 0}, 0, 2, false,
         {255, 255, 255, 255}, {0, 0, 0, 0}},
        {"more ways than outputs", {0, 255, 255, 255}, {0, 0, 0, 0}, 0, 5, false, {255, 255, 255, 255},
         {0, 0, 0, 0}},
        {"blocks beyond the preset's outputs are passed over", {255, 255}, {0, 0}, 0, 3, false, {255, 255}, {0, 0}},
        {"second two-way block on a preset of three outputs is passed over", {1, 1, 255}, {0, 1, 0}, 0, 2, false,
         {1, 1, 255}, {0, 1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto preset = GlobalPresets::make(c.refs, c.ways);
        // The result tells whether a block was found. On false the channel ends up with no
        // outputs: with references 0, 255, 0, 255 channel 0 holds outputs 0 and 2, which form no
        // pair, so both are released. Outputs of other channels stay as they were, as in the last
        // row, where channel 1 keeps its pair.
        EXPECT_EQ(restoreChannelConsistency(preset.get(), channel(c.channel), nWays(c.nWays), false), c.assigned);
        EXPECT_EQ(read(preset.get(), Zan::InputRefTag), c.refsAfter);
        EXPECT_EQ(read(preset.get(), Zan::SpeakerComponentChannelIdTag), c.waysAfter);
    }
}

TEST(ChannelConsistency, AssignedOutputsMuted)
{
    // Channel 0 starts with output 0 alone, yet two ways need the pair 0-1, so the mute requested
    // by the last argument must reach output 1 as well and leave 2 and 3 alone.
    const auto preset = GlobalPresets::make({0, 255, 255, 255});
    EXPECT_TRUE(restoreChannelConsistency(preset.get(), channel(0), nWays(2), true));
    EXPECT_EQ(read(preset.get(), Zan::MuteTag), (QVector<int>{1, 1, 0, 0}));
}

TEST(ChannelConsistency, CopiesSpeakerPresetAndEqs)
{
    const auto source = GlobalPresets::make({255, 255, 255, 255});
    // Bypass and the three equalisers are set up on the source alone, so finding them in the
    // target later shows that they were copied.
    GlobalPresets::setChannel(source.get(), 1, Zan::BypassEqTag, true);
    source->itemForAddress(channel(1))->resizeChildArray(QStringLiteral("eq"), 3);
    const auto target = GlobalPresets::make({0, 255, 255, 255});

    Zan::XoverPresetInfoList catalogue;
    // The catalogue entry has two ways, so the target channel needs a pair of outputs.
    auto info = nWays(2);
    info.productLineId = Zan::XoverPresetInfoProvider::ProductLineId(QStringLiteral("zel.line"));
    info.componentId = Zan::XoverPresetInfoProvider::ComponentId(QStringLiteral("top"));
    info.presetId = Zan::XoverPresetInfoProvider::PresetId(QStringLiteral("p1"));
    catalogue.addInfo(info);

    EXPECT_TRUE(copySpeakerPresetAssociation(source.get(), channel(1), target.get(), channel(3), catalogue));
    EXPECT_EQ(target->readValue(channel(3).child(Zan::SpeakerPresetRefTag).child(Zan::PresetIdTag)),
              QStringLiteral("p1"));
    // Output 0 belongs to channel 0, which rules out the first pair; channel 3 therefore lands on
    // outputs 2 and 3.
    EXPECT_EQ(read(target.get(), Zan::InputRefTag), (QVector<int>{0, 255, 3, 3}));

    copyEqs(source.get(), channel(1), target.get(), channel(3));
    EXPECT_EQ(target->nChildren(channel(3), Zan::EqTag), 3);
    EXPECT_TRUE(target->readValue(channel(3).child(Zan::BypassEqTag)).toBool());
}

TEST(ChannelConsistency, NullChannelFreesItsOutputs)
{
    const auto preset = GlobalPresets::make({2, 2, 0, 255}, {0, 1, 0, 0});
    GlobalPresets::setChannel(preset.get(), 2, Zan::MuteTag, true);
    setChannelToNull(preset.get(), channel(2));
    // Both outputs of channel 2 are released while channel 0 keeps output 2. Unlike
    // restoreChannelConsistency, this call leaves the way numbers standing, so output 1 still
    // reads 1.
    EXPECT_EQ(read(preset.get(), Zan::InputRefTag), (QVector<int>{255, 255, 0, 255}));
    EXPECT_EQ(read(preset.get(), Zan::SpeakerComponentChannelIdTag), (QVector<int>{0, 1, 0, 0}));
    EXPECT_FALSE(preset->readValue(channel(2).child(Zan::MuteTag)).toBool());
    // The name returns to the default from the preset's own description, not to a fixed text.
    EXPECT_EQ(preset->readValue(channel(2).child(Zan::NameTag)),
              preset->itemDescriptionByTag(QStringLiteral("name"))->defaultValue());
}

TEST(ChannelConsistency, ChannelsFollowTheirOutputs)
{
    const struct
    {
        QVector<int> refs;
        // Old channel number found at each new position. For references 2, 2, 255, 0 channel 2
        // moves to position 0, its first output, and channel 0 to position 3; the unused channels
        // 3 and 1 fill the gaps in descending order.
        QVector<int> order;
        QVector<int> refsAfter;
    } cases[] = {
        {{255, 255, 255, 255}, {3, 2, 1, 0}, {255, 255, 255, 255}},
        {{2, 2, 255, 0}, {2, 3, 1, 0}, {0, 0, 255, 3}},
        {{9, 1, 1, 255}, {3, 1, 2, 0}, {9, 1, 1, 255}}, // an out-of-range reference keeps its value
    };
    for (const auto &c : cases) {
        const auto preset = GlobalPresets::make(c.refs);
        EXPECT_EQ(completeAndOrderChannelsByOutput(preset.get()), c.order);
        EXPECT_EQ(read(preset.get(), Zan::InputRefTag), c.refsAfter);
        // The names travel with the channels, which shows that channel contents were moved and not
        // just the references renumbered.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(preset->readValue(channel(i).child(Zan::NameTag)).toString(),
                      QStringLiteral("ch%1").arg(c.order.at(i)));
        }
    }
    // A preset with fewer channels than outputs gets one channel per output.
    const auto preset = GlobalPresets::make({255, 255, 255, 255});
    preset->setNChildren(TIAddr{Zan::DeviceTag}, Zan::InputTag, 1);
    EXPECT_EQ(completeAndOrderChannelsByOutput(preset.get()).size(), 4);
    EXPECT_EQ(preset->nChildren(TIAddr{Zan::DeviceTag}, Zan::InputTag), 4);
}

TEST(ChannelConsistency, UnusedChannelsAreStripped)
{
    const struct
    {
        int selected; // -1: none
        // Address of the selected channel after the removal, since its index shifts when channels
        // before it go.
        TIAddr selectedAfter;
        // References are renumbered to the remaining channels. With 1 and 3 in use and nothing
        // else kept, 1 becomes 0 and 3 becomes 1; keeping the selected but unused channel 2 makes
        // 3 become 2 instead.
        QVector<int> refsAfter;
        QStringList names;
    } cases[] = {
        {3, channel(1), {0, 255, 1, 255}, {QStringLiteral("ch1"), QStringLiteral("ch3")}},
        {2, channel(1), {0, 255, 2, 255}, {QStringLiteral("ch1"), QStringLiteral("ch2"), QStringLiteral("ch3")}},
        {-1, TIAddr(), {0, 255, 1, 255}, {QStringLiteral("ch1"), QStringLiteral("ch3")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selected);
        const auto preset = GlobalPresets::make({1, 255, 3, 255});
        // An empty address means no selection and comes back empty.
        EXPECT_EQ(stripUnusedChannels(preset.get(), c.selected < 0 ? TIAddr() : channel(c.selected)), c.selectedAfter);
        EXPECT_EQ(read(preset.get(), Zan::InputRefTag), c.refsAfter);
        QStringList names;
        for (int n = 0; n < preset->nChildren(TIAddr{Zan::DeviceTag}, Zan::InputTag); ++n)
            names << preset->readValue(channel(n).child(Zan::NameTag)).toString();
        EXPECT_EQ(names, c.names);
    }
}

} // namespace
