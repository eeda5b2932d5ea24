/*
 * Checks the identification of crossover presets: the form of their ids, the info record built
 * from a preset, its display texts, and lookups by id. An id has three parts, product line,
 * component and preset, and it links a channel of a global preset to an entry in a catalogue. The
 * fixtures build entries and presets with known ids, and one test sends a record through its
 * binary form and back into a catalogue.
 */
#include "qel/preset/xoverpresetids.h"

#include "qel/preset/developerpresets.h"
#include "support/globalpresets.h"
#include "support/testrepository.h"
#include "zan/common/lebytes.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeitem.h"

#include <gtest/gtest.h>

namespace {

using namespace Qel::Amp2;

// In this table 0 goes with a complete id, 1 with a beginning that more characters can complete,
// and 2 with text that cannot become valid. As a preset id, "demo.v" gives 1, "demo.v12" gives 0
// and "demo.v123" gives 2. The last rows probe the lengths: a component of 15 characters is
// accepted and one of 16 is not.
TEST(XoverPresetIds, Validity)
{
    const struct
    {
        const char *id;
        IdType kind;
        int expected;
    } cases[] = {
        {"abc", ProductLineId, 1},
        {"abc.def", ProductLineId, 0},
        {"abc.def", SpeakerComponentShortId, 2},
        {"abc", SpeakerComponentShortId, 0},
        {"demo", PresetId, 0},
        {"demo.v", PresetId, 1},
        {"demo.v12", PresetId, 0},
        {"demo.x1", PresetId, 2},
        {"demo.v123", PresetId, 2},
        {"a.b.c", PresetId, 2},
        {"", ProductLineId, 1},
        {"", SpeakerComponentShortId, 1},
        {"", PresetId, 1},
        {"abc.", ProductLineId, 1},
        {"a b", SpeakerComponentShortId, 2},
        {"abcdefghij.k", ProductLineId, 2},
        {"abcdefghij", SpeakerComponentShortId, 0},
        {"abcdefghij", PresetId, 2},
        {"abcdefg.ijklmnop", ProductLineId, 2},
        {"abcdefghijklmnop", SpeakerComponentShortId, 2},
        {"abcdefghijklmno", SpeakerComponentShortId, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checkIdValidity(QString::fromLatin1(c.id), c.kind), c.expected) << c.id << " kind " << c.kind;
}

// Builds an entry from its three ids. The display name is derived from the preset id, and nWays
// sets how many channels it has, which lets a test recognise the entry later.
Info catalogueEntry(const char *productLine, const char *component, const char *preset, int nWays = 1)
{
    Info info;
    info.productLineId = Zan::XoverPresetInfoProvider::ProductLineId(QLatin1String(productLine));
    info.componentId = Zan::XoverPresetInfoProvider::ComponentId(QLatin1String(component));
    info.presetId = Zan::XoverPresetInfoProvider::PresetId(QLatin1String(preset));
    info.presetDisplayName = QLatin1String(preset) + QStringLiteral(" shown");
    info.channelCategories.fill(Zan::ChannelFr, nWays);
    return info;
}

// Goes through an entry's own fullId(), so the order of the parts matches what the lookups
// compare.
FullId fullId(const char *productLine, const char *component, const char *preset)
{
    return catalogueEntry(productLine, component, preset).fullId();
}

// A two-way crossover preset with its speaker metadata filled in.
std::unique_ptr<Zan::DPreset> twoWayXover()
{
    using DeveloperPresets::setRaw;
    auto preset = DeveloperPresets::preset(QStringLiteral("dsp_amp_xover.fax"), 2);
    const QString meta = QStringLiteral("/device/speaker-meta/");
    const char *texts[][2] = {
        {"product-line-id", "zel.line"},       {"product-line-name", "Line Name"},
        {"speaker-component-id", "top12"},     {"speaker-component-name", "Top 12"},
        {"preset-id", "std.v2"},               {"preset-display-name", "Standard"},
    };
    for (const auto &text : texts)
        setRaw(preset.get(), meta + QLatin1String(text[0]), QLatin1String(text[1]));
    // The nominal band in hertz, from 45 to 18000; the record and the display text both use it.
    setRaw(preset.get(), meta + QStringLiteral("nominal-band[0]"), 45);
    setRaw(preset.get(), meta + QStringLiteral("nominal-band[1]"), 18000);
    setRaw(preset.get(), QStringLiteral("/device/name"), QStringLiteral("Top 12 standard"));
    setRaw(preset.get(), QStringLiteral("/device/samplerate"), 96000);
    setRaw(preset.get(), DeveloperPresets::output(0, "speaker-channel-meta/speaker-channel-category"), int(Zan::ChannelLf));
    setRaw(preset.get(), DeveloperPresets::output(1, "speaker-channel-meta/speaker-channel-category"), int(Zan::ChannelHf));
    return preset;
}

// The same preset is checked as a structure, as bytes, and as an entry read back from those bytes.
// A change to the layout has to keep all three in step.
TEST(XoverPresetInfo, RecordOfACrossoverPreset)
{
    const auto preset = twoWayXover();
    const Zan::PresetInfoList::Index slot(7, true, 20);

    const Info info = buildPresetInfo(preset.get(), slot);
    EXPECT_EQ(info.productLineId.toString(), QStringLiteral("zel.line"));
    EXPECT_EQ(info.productLineName, QStringLiteral("Line Name"));
    EXPECT_EQ(info.componentId.toString(), QStringLiteral("top12"));
    EXPECT_EQ(info.componentName, QStringLiteral("Top 12"));
    EXPECT_EQ(info.presetId.toString(), QStringLiteral("std.v2"));
    EXPECT_EQ(info.presetDisplayName, QStringLiteral("Standard"));
    EXPECT_EQ(info.presetName, QStringLiteral("Top 12 standard"));
    // The record holds a code for the sample rate, not the rate itself: 96000 gives 3.
    EXPECT_EQ(info.samplerate, 3);
    EXPECT_EQ(info.channelCategories, (QVector<Zan::SpeakerChannelCategory>{Zan::ChannelLf, Zan::ChannelHf}));
    // The location holds either a preset list index or a plain number, depending on what was
    // passed in. std::get throws if it holds the other one.
    EXPECT_EQ(std::get<Zan::PresetInfoList::Index>(info.location), slot);
    EXPECT_EQ(std::get<int>(buildPresetInfo(preset.get(), 4).location), 4);

    const QByteArray bin = buildPresetInfoBin(preset.get(), slot);
    // The two channel categories take four bytes each from offset 152, so the record ends at 160.
    // The size is asserted first because the reads below reach its last byte.
    ASSERT_EQ(bin.size(), 160);
    // The slot is stored with its third value, 20, in byte 0 and its first, 7, in byte 1.
    EXPECT_EQ(Zan::LeBytes::readU8(bin, 0), 20);
    EXPECT_EQ(Zan::LeBytes::readU8(bin, 1), 7);
    EXPECT_EQ(Zan::LeBytes::readU8(bin, 2), 2);
    EXPECT_EQ(Zan::LeBytes::readU8(bin, 3), 3);
    EXPECT_EQ(Zan::LeBytes::readU16(bin, 4), 45);
    EXPECT_EQ(Zan::LeBytes::readU16(bin, 6), 18000);
    // Texts are read as Latin-1 from fields of 24 bytes.
    EXPECT_EQ(Zan::LeBytes::readLatin1Field(bin, 24, 24), QStringLiteral("Line Name"));
    EXPECT_EQ(Zan::LeBytes::readLatin1Field(bin, 128, 24), QStringLiteral("Top 12 standard"));
    EXPECT_EQ(Zan::LeBytes::readU32(bin, 152), quint32(Zan::ChannelLf));
    EXPECT_EQ(Zan::LeBytes::readU32(bin, 156), quint32(Zan::ChannelHf));

    // The device's catalogue reads the record back as the same entry, slot included (the user flag
    // is not stored).
    const Zan::XoverPresetInfoList catalogue(bin);
    // The entry is looked up by the full id, so the three id parts must survive the binary form as
    // well.
    const Info back = catalogue.infoById(info.fullId());
    EXPECT_EQ(back.componentName, info.componentName);
    EXPECT_EQ(back.presetDisplayName, info.presetDisplayName);
    EXPECT_EQ(back.presetName, info.presetName);
    EXPECT_EQ(back.channelCategories, info.channelCategories);
    EXPECT_EQ(back.samplerate, info.samplerate);
    EXPECT_EQ(std::get<Zan::PresetInfoList::Index>(back.location), Zan::PresetInfoList::Index(7, false, 20));
}

TEST(XoverPresetInfo, DisplayForms)
{
    const auto preset = twoWayXover();
    // Points into the preset, so the bands set below show up through the same pointer.
    const Zan::TreeItem *meta = preset->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::SpeakerMetaTag});
    EXPECT_EQ(renderBandwidth(meta), QStringLiteral("45 Hz - 18 kHz"));
    // Each end of the band picks its own unit: 999 stays in hertz, while 1500 becomes "1.5 kHz"
    // and 1234 keeps its three decimals. Whole numbers get no decimal point.
    DeveloperPresets::setRaw(preset.get(), QStringLiteral("/device/speaker-meta/nominal-band[0]"), 1500);
    DeveloperPresets::setRaw(preset.get(), QStringLiteral("/device/speaker-meta/nominal-band[1]"), 24000);
    EXPECT_EQ(renderBandwidth(meta), QStringLiteral("1.5 kHz - 24 kHz"));
    DeveloperPresets::setRaw(preset.get(), QStringLiteral("/device/speaker-meta/nominal-band[0]"), 999);
    DeveloperPresets::setRaw(preset.get(), QStringLiteral("/device/speaker-meta/nominal-band[1]"), 1234);
    EXPECT_EQ(renderBandwidth(meta), QStringLiteral("999 Hz - 1.234 kHz"));
    // Without metadata the text is a question mark.
    EXPECT_EQ(renderBandwidth(nullptr), QStringLiteral("?"));

    const Info info = buildPresetInfo(preset.get(), 0);
    EXPECT_EQ(fullPresetName(info), QStringLiteral("Top 12 (Standard)"));
    EXPECT_EQ(htmlStringForInfo(info), QStringLiteral("Line Name<br/><b>Top 12</b><br/><i>Standard</i>"));

    // In both cases the answer is the opposite of the flag passed as the second value: slot 15
    // counts as a user preset with the flag off, and slot 16 does not with it on.
    EXPECT_TRUE(isUserPreset(Zan::PresetInfoList::Index(3, false, 15)));
    EXPECT_FALSE(isUserPreset(Zan::PresetInfoList::Index(3, true, 16)));
}

// Takes one input reference per output; 255 leads to no channel.
std::unique_ptr<Zan::DPreset> globalPreset(const QVector<int> &inputRefs)
{
    return GlobalPresets::make(inputRefs);
}

TEST(XoverPresetIds, ChannelsPlayedByOutputs)
{
    // With 255 on all four outputs no channel is played, so there is no id.
    EXPECT_TRUE(xoverPresetIds(globalPreset({255, 255, 255, 255}).get()).isEmpty());
    // A reference to a channel the preset does not hold names nothing.
    const QVector<FullId> ids = xoverPresetIds(globalPreset({2, 2, 0, 7}).get());
    // The references 2, 2, 0, 7 give two ids: the repeated 2 counts once, 7 is dropped, and p0
    // comes before p2 although its output comes later.
    EXPECT_EQ(ids, (QVector<FullId>{fullId("zel.line", "top", "p0"), fullId("zel.line", "top", "p2")}));
}

// Follows channel 1 from its reference to the full id, from there to the catalogue entry, and
// finally to the origin of its speaker data.
TEST(XoverPresetIds, ChannelLookups)
{
    const auto preset = globalPreset({0, 1, 255, 255});
    const Zan::TIAddr channel1{Zan::DeviceTag, Zan::InputTag, 1};
    EXPECT_EQ(readFullId(preset->itemForAddress(channel1.child(Zan::SpeakerPresetRefTag))),
              fullId("zel.line", "top", "p1"));

    Zan::XoverPresetInfoList catalogue;
    // Two ways, so the size checked below shows that the result is this catalogue entry.
    catalogue.addInfo(catalogueEntry("zel.line", "top", "p1", 2));
    EXPECT_EQ(infoForChannel(preset.get(), channel1, catalogue).channelCategories.size(), 2);

    struct Origins : Qel::DsdOriginSource
    {
        std::optional<QPair<DsdId, int>> findDsdOrigin(const FullId &id, bool includeOwnSource) const override
        {
            asked = includeOwnSource;
            if (std::get<2>(id).toString() != QStringLiteral("p1"))
                return std::nullopt;
            return qMakePair(DsdId(QStringLiteral("zel.speakers")), 3);
        }
        // Starts as true, so finding it false later proves that the source was called, and called
        // without its own source included. It is mutable because the lookup is const.
        mutable bool asked = true;
    } origins;
    const auto origin = findDsdOriginForChannel(preset.get(), channel1, origins);
    // Asserted because origin is dereferenced next.
    ASSERT_TRUE(origin.has_value());
    EXPECT_EQ(origin->toString(), QStringLiteral("zel.speakers"));
    EXPECT_FALSE(origins.asked);
    // Channel 0 refers to p0, for which the source returns nothing, and the empty answer is passed
    // on.
    EXPECT_FALSE(findDsdOriginForChannel(preset.get(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}, origins).has_value());
}

// A Coord holds the positions of product line, component and preset, counted from 0 in the order
// they were added. Each result pairs the position in the first catalogue with that in the second.
TEST(XoverPresetIds, DuplicatesBetweenCatalogues)
{
    using Coord = Zan::XoverPresetInfoList::Coord;
    Zan::XoverPresetInfoList first;
    for (const auto &entry : {catalogueEntry("a.x", "c1", "p1"), catalogueEntry("a.x", "c1", "p2"),
                              catalogueEntry("a.x", "c2", "p1"), catalogueEntry("b.x", "c1", "p1")})
        first.addInfo(entry);

    // Compared with itself, a catalogue gives each entry paired with its own position.
    QVector<QPair<Coord, Coord>> itself;
    for (const Coord &c : {Coord(0, 0, 0), Coord(0, 0, 1), Coord(0, 1, 0), Coord(1, 0, 0)})
        itself.append(qMakePair(c, c));
    EXPECT_EQ(findDuplicates(first, first), itself);

    Zan::XoverPresetInfoList second;
    for (const auto &entry : {catalogueEntry("b.x", "c1", "p1"), catalogueEntry("a.x", "c9", "p1"),
                              catalogueEntry("a.x", "c1", "p2")})
        second.addInfo(entry);
    // "a.x", "c1", "p2" is found at (0, 0, 1) and (1, 1, 0), as "c9" comes before "c1" in the
    // second catalogue. The pairs follow the order of the first catalogue, and entries found in
    // just one of the two are left out.
    EXPECT_EQ(findDuplicates(first, second),
              (QVector<QPair<Coord, Coord>>{qMakePair(Coord(0, 0, 1), Coord(1, 1, 0)),
                                            qMakePair(Coord(1, 0, 0), Coord(0, 0, 0))}));
    EXPECT_TRUE(findDuplicates(Zan::XoverPresetInfoList(), first).isEmpty());
}

} // namespace
