/*
 * Checks the path from component descriptions to the outputs of a beam preset. Descriptions are
 * flattened into a list of DSPs, the channels of these DSPs get their filters and limiters from a
 * speaker library, the filters become stacks with concrete levels, and the stacks are written to
 * the preset as its defaults. The same DSP list also sets the channel division and ADC level of a
 * preset context. Channel order is what ties these steps together: stack i, channel i and output i
 * belong to each other. The library must have parsed its definition file before a filter can be
 * resolved.
 */
#include "qel/scenario/beamdspchannels.h"

#include "qel/beam/channelfilterstack.h"
#include "qel/devicetypeids.h"
#include "qel/errors.h"
#include "qel/speakers/speakerlibrary.h"
#include "support/dsdtestfile.h"
#include "support/testrepository.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/binary/vyk/presetcontext.h"
#include "zan/filters/firfilter.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qel::Kep;
using namespace Zan::Tags;
using Qel::SpeakerComponentDescription;

namespace {

// The type of the empty preset from which the tests take the item descriptions and into which they
// write outputs.
constexpr Zan::PresetTypeId BeamPresetType = 251;
const DsdId::IdType<DsdId::DsdPhantom> Acme(QStringLiteral("acme.line"));
// The definition file writes this id as "~.fs"; the tilde stands for the id of the definition
// itself, here acme.line.
const FiltersetId Fs(QStringLiteral("acme.line.fs"));

// Builds a DSP with one channel per route, in the order of the routes. Channels beyond the end of
// the filter list get "bypass", so dsp(11, {1, 0}) has two bypass channels, the first with route 1
// and the second with route 0.
SpeakerComponentDescription::Dsp dsp(quint16 model, const QVector<int> &routes, const QVector<QString> &filters = {},
                                     std::optional<double> adcInDbu = std::nullopt)
{
    SpeakerComponentDescription::Dsp d;
    d.modelId = model;
    d.adcInDbu = adcInDbu;
    d.dsdId = Acme;
    for (int k = 0; k < routes.size(); ++k) {
        SpeakerComponentDescription::DspChannel c;
        c.route = routes.at(k);
        c.filter = k < filters.size() ? filters.at(k) : QStringLiteral("bypass");
        d.channels << c;
    }
    return d;
}

SpeakerComponentDescription component(const QVector<SpeakerComponentDescription::Dsp> &dsps, bool isSub = false)
{
    SpeakerComponentDescription c;
    c.dsps = dsps;
    c.isSub = isSub;
    return c;
}

// A frame, a box with one DSP of two channels and a sub with two DSPs of three and one channels.
QVector<SpeakerComponentDescription> threeComponents()
{
    // The routes are deliberately not ascending, so that a channel's index and its route differ
    // and a mix-up of the two shows in the mapping.
    return {component({}), component({dsp(11, {1, 0})}), component({dsp(21, {0, 2, 1}), dsp(22, {0})}, true)};
}

// Runs the four combinations of inversion and sorting over the same components.
TEST(BeamDspLayout, ComponentsGiveTheirDspsAndChannelMapInTheirOrder)
{
    struct Case
    {
        const char *name;
        bool inverted;
        bool sorted;
        QVector<quint16> models;
        QVector<bool> subs;
        // An entry holds the DSP's index in the flattened list, the channel's index in that DSP,
        // the component's index and the route. {0, 0, 1, 1} is channel 0 of the first DSP, which
        // sits in component 1 and has route 1.
        QVector<ChannelMappingEntry> mapping;
    };
    // Inversion reverses the components but not the DSPs inside one: 21 still precedes 22. The
    // component index keeps counting from the top, so the sub stays 2. Sorting goes by component
    // index and then route, with the DSP index deciding ties: the two entries with route 0 in
    // component 2 come as DSP 1 before DSP 2. It uses the original component index even when
    // inverted, so the box's entries come first although its DSP is last in the list.
    const Case cases[] = {
        {"top down", false, false, {11, 21, 22}, {false, true, true},
         {{0, 0, 1, 1}, {0, 1, 1, 0}, {1, 0, 2, 0}, {1, 1, 2, 2}, {1, 2, 2, 1}, {2, 0, 2, 0}}},
        {"top down sorted", false, true, {11, 21, 22}, {false, true, true},
         {{0, 1, 1, 0}, {0, 0, 1, 1}, {1, 0, 2, 0}, {2, 0, 2, 0}, {1, 2, 2, 1}, {1, 1, 2, 2}}},
        {"routed from the bottom", true, false, {21, 22, 11}, {true, true, false},
         {{0, 0, 2, 0}, {0, 1, 2, 2}, {0, 2, 2, 1}, {1, 0, 2, 0}, {2, 0, 1, 1}, {2, 1, 1, 0}}},
        {"routed from the bottom sorted", true, true, {21, 22, 11}, {true, true, false},
         {{2, 1, 1, 0}, {2, 0, 1, 1}, {0, 0, 2, 0}, {1, 0, 2, 0}, {0, 2, 2, 1}, {0, 1, 2, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<DspPlus> dsps = dspDescriptions(threeComponents(), c.inverted);
        EXPECT_EQ(modelIds(dsps), c.models);
        QVector<bool> subs;
        for (const DspPlus &d : dsps)
            subs << d.isSub;
        EXPECT_EQ(subs, c.subs);
        // 2 + 3 + 1 channels, whatever the order.
        EXPECT_EQ(nDspChannels(dsps), 6);
        EXPECT_EQ(channelMapping(threeComponents(), c.inverted, c.sorted), c.mapping);
    }
    // A component without DSPs adds nothing to the list, yet it still takes up a component index:
    // the frame is 0, which makes the box 1 in the mappings above.
    EXPECT_TRUE(dspDescriptions({component({})}, false).isEmpty());
    EXPECT_EQ(nDspChannels({}), 0);
}

// A definition file with one DSP filter, a filterset aliasing it as "lf", and a limiter.
class BeamDspChannelsTest : public ::testing::Test
{
protected:
    // Writes the definition to disk and parses it into the library. An empty error text means
    // success, and the tests cannot start without it.
    void SetUp() override
    {
        QJsonObject top = DsdTest::top();
        top.insert(QStringLiteral("filters"),
                   QJsonArray{QJsonObject{{QStringLiteral("filter_id"), QStringLiteral("dsp1")},
                                          {QStringLiteral("class"), QStringLiteral("dsp")},
                                          {QStringLiteral("strategy"), QStringLiteral("gain_delay")},
                                          {QStringLiteral("gain_db"), -2},
                                          {QStringLiteral("delay_ms"), 2}}});
        // The filterset maps the alias "lf" to the filter. Channels refer to the alias as "$lf",
        // so what they get depends on the filterset in use.
        top.insert(QStringLiteral("filtersets"),
                   QJsonArray{QJsonObject{{QStringLiteral("filterset_id"), QStringLiteral("~.fs")},
                                          {QStringLiteral("name"), QStringLiteral("set")},
                                          {QStringLiteral("filtermap"), QJsonObject{{QStringLiteral("lf"), QStringLiteral("dsp1")}}}}});
        // The impedance of 8 given here comes back as the impedance of the first output once the
        // defaults are written.
        top.insert(QStringLiteral("limiters"),
                   QJsonArray{QJsonObject{{QStringLiteral("limiter_id"), QStringLiteral("lim")},
                                          {QStringLiteral("amp_max_power"), 800},
                                          {QStringLiteral("speaker_impedance"), 8},
                                          {QStringLiteral("bands"), QJsonArray()}}});
        ASSERT_EQ(DsdTest::parseError(library, folder.write(QStringLiteral("acme.cvsd"), top)), QString());
        // Kept as the library's own shared object so that the tests can check that channels carry
        // this very limiter.
        limiter = library.limiter(Acme, Qel::SpeakerLibrary::LimiterId(QStringLiteral("lim")));
        ASSERT_TRUE(limiter);
    }

    // Two DSPs: the first (ADC level given) with an aliased filter, "bypass" and an unknown filter; the
    // second, of a sub, with one aliased channel.
    QVector<DspPlus> twoDsps(std::optional<double> adcInDbu = 6.5) const
    {
        // The three filters cover the three outcomes of a lookup: found through the alias, built
        // in, and not found.
        auto first = dsp(11, {0, 1, 2}, {QStringLiteral("$lf"), QStringLiteral("bypass"), QStringLiteral("nothere")}, adcInDbu);
        first.channels[0].dacOutDbu = 0.0;
        first.channels[0].ampGain = 31.97;
        first.channels[0].limiter = limiter;
        auto second = dsp(12, {0}, {QStringLiteral("$lf")});
        // This DSP has no ADC level of its own, so a level in the result can only come from the
        // first one.
        second.channels[0].dacOutDbu = 14.0;
        return {{first, false}, {second, true}};
    }

    // Declared before the library, so it is destroyed after it.
    DsdTest::Folder folder;
    Qel::SpeakerLibrary library{nullptr};
    std::shared_ptr<const Qel::SpeakerLimiter> limiter;
};

// Four channels come out, three of the first DSP followed by one of the second. The indices used
// below count through both.
TEST_F(BeamDspChannelsTest, ChannelsResolveTheirFiltersInTheCurrentFilterset)
{
    const DspChannels result = dspChannels(twoDsps(), &library, Fs, QStringLiteral("Left"));
    EXPECT_EQ(result.adcInDbu, std::optional<double>(6.5));
    ASSERT_EQ(result.channels.size(), 4);
    // Looked up by the filter's own id, without a filterset. The alias has to lead to the same
    // object, not merely an equal one, because the pointers are compared.
    const auto direct = library.dspFilter(Acme, QStringLiteral("dsp1"), {});
    EXPECT_EQ(result.channels[0].cfs, direct);
    EXPECT_EQ(result.channels[0].limiter, limiter);
    EXPECT_DOUBLE_EQ(result.channels[0].ampGain, 31.97);
    EXPECT_TRUE(result.channels[1].cfs); // bypass: a flat stack
    // An unknown filter leaves the pointer empty instead of raising an error; building the stacks
    // later puts a placeholder there.
    EXPECT_FALSE(result.channels[2].cfs);
    EXPECT_EQ(result.channels[3].cfs, direct);
    EXPECT_TRUE(result.channels[3].isSub);
    EXPECT_FALSE(result.channels[0].isSub);
    // The route survives even though this channel's filter was not found.
    EXPECT_EQ(result.channels[2].route, 2);

    // Another filterset does not know the alias.
    EXPECT_FALSE(dspChannels(twoDsps(), &library, FiltersetId(QStringLiteral("acme.line.other")), {}).channels[0].cfs);
    EXPECT_FALSE(dspChannels(twoDsps(std::nullopt), &library, Fs, {}).adcInDbu);

    // Caught by hand because the message is checked as well: it has to name the system that was
    // passed in.
    try {
        dspChannels({}, &library, Fs, QStringLiteral("Left"));
        FAIL() << "no exception";
    } catch (const Qel::ScenarioDataInconsistency &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Found inconsistent project data: No DSP description for BSA system Left"));
    }
    EXPECT_THROW(dspChannels(twoDsps(), nullptr, Fs, {}), Qel::ScenarioDataInconsistency);
}

TEST_F(BeamDspChannelsTest, FlatFiltersCarryLatencyLevelsOnTheItemGridAndPlaceholders)
{
    const auto preset = emptyPreset(BeamPresetType);
    // The descriptions of the two level items define the steps to which amplifier gain and output
    // voltage are rounded.
    const OutputItemGrid grid{preset->itemDescriptionByTag(ExtGainTag), preset->itemDescriptionByTag(MaxVTag)};
    ASSERT_TRUE(grid.extGain && grid.maxV);
    const Zan::AmplifierCharacteristic amplifier(Qel::Dti::Vyk257);

    // The second pass leaves out the ADC level, so that the amplifier's default has to take its
    // place.
    for (const std::optional<double> adc : {std::optional<double>(6.5), std::optional<double>()}) {
        SCOPED_TRACE(adc ? "adc given" : "adc default");
        const QVector<DspPlus> dsps = twoDsps(adc);
        const auto stacks = buildFlatOutFilters(dspChannels(dsps, &library, Fs, {}), dsps, Qel::Dti::Vyk257, grid, amplifier);
        ASSERT_EQ(stacks.size(), 4u);
        const auto source = library.dspFilter(Acme, QStringLiteral("dsp1"), {});

        // The first DSP's channels get the latency shift, the others none; the library's stack stays.
        const double shift = -1.04e-5;
        // The delay grows by what the latency loses, so their sum stays that of the source:
        // -1.04e-5 + (delay + 1.04e-5) = delay.
        EXPECT_DOUBLE_EQ(stacks[0].cfs->latency(), shift);
        EXPECT_DOUBLE_EQ(stacks[0].cfs->delay(), source->delay() - shift);
        EXPECT_DOUBLE_EQ(stacks[1].cfs->latency(), shift);
        EXPECT_DOUBLE_EQ(stacks[3].cfs->latency(), 0.0);
        EXPECT_DOUBLE_EQ(stacks[3].cfs->delay(), source->delay());
        // Channels 0 and 3 share one library object. Shifting it in place would also change
        // channel 3 and later lookups, so the builder has to work on its own copy.
        EXPECT_DOUBLE_EQ(source->latency(), 0.0);

        // Levels as an output item can hold them: writing them to the items changes nothing.
        for (const std::size_t i : {std::size_t(0), std::size_t(3)}) {
            // Rounding a value that already lies on the grid must return it unchanged.
            EXPECT_DOUBLE_EQ(Zan::roundToItemAccuracy(stacks[i].cfs->dacOut_V(), grid.maxV), stacks[i].cfs->dacOut_V());
            EXPECT_DOUBLE_EQ(Zan::roundToItemAccuracy(stacks[i].cfs->ampGain_dB(), grid.extGain), stacks[i].cfs->ampGain_dB());
        }
        // Rounding to the item steps moves the requested levels a little, hence the tolerances
        // here and for the gain below.
        EXPECT_NEAR(stacks[0].cfs->dacOut_dBu(), 0.0, 0.2);
        EXPECT_NEAR(stacks[3].cfs->dacOut_dBu(), 14.0, 0.2);
        EXPECT_NEAR(stacks[0].cfs->ampGain_dB(), 31.97, 0.5);
        EXPECT_DOUBLE_EQ(stacks[0].cfs->adcIn_dBu(), adc.value_or(amplifier.adcInDefault_dBu()));

        EXPECT_FALSE(stacks[0].isDummy);
        EXPECT_TRUE(stacks[3].isSub);
        // The unknown filter: a muted flat placeholder on the standard grid.
        EXPECT_TRUE(stacks[2].isDummy);
        EXPECT_FALSE(stacks[2].steers());
        // Minus infinity in dB is a linear factor of zero, so the placeholder cannot sound.
        EXPECT_EQ(stacks[2].cfs->gain_dB(), -std::numeric_limits<double>::infinity());
        EXPECT_DOUBLE_EQ(stacks[2].cfs->samplingMetaData().offsetMs(), 18.407769454627694);
    }
}

TEST_F(BeamDspChannelsTest, DefaultsGiveOneOutputPerChannelWithFilterAndLimiter)
{
    const auto preset = emptyPreset(BeamPresetType);
    const OutputItemGrid grid{preset->itemDescriptionByTag(ExtGainTag), preset->itemDescriptionByTag(MaxVTag)};
    const QVector<DspPlus> dsps = twoDsps();
    const DspChannels channels = dspChannels(dsps, &library, Fs, {});
    const auto stacks = buildFlatOutFilters(channels, dsps, Qel::Dti::Vyk257, grid, Zan::AmplifierCharacteristic(Qel::Dti::Vyk257));

    // Both passes write to the same preset, so the second one also checks that existing outputs
    // are replaced and not added to.
    for (const bool firize : {false, true}) {
        SCOPED_TRACE(firize ? "FIR realised" : "as designed");
        // The outputs' rewrite is announced once, as a change of the whole preset.
        QSignalSpy wholeChanges(preset.get(), &Zan::DPreset::presetChanged);
        writeDsdDefaultsToPreset(preset.get(), stacks, channels.channels, firize, std::nullopt);
        // The spy is created anew in each pass, and four outputs must still lead to a single
        // signal.
        EXPECT_EQ(wholeChanges.count(), 1);
        ASSERT_EQ(Zan::TreeItemAddressHelper::nOutputs(preset.get()), 4);
        const Zan::TreeItem *first = preset->itemForAddress(Zan::outputItemAddress(0));
        EXPECT_EQ(first->childData(ImpedanceTag, 0).toDouble(), 8.0);
        // Realising as FIR gives 512 coefficients; as designed, the item must not have that
        // length.
        const FloatVector fir = Zan::variantToFloatVector(first->child(FirTag, 0)->data());
        if (firize)
            EXPECT_EQ(fir.size(), 512);
        else
            EXPECT_NE(fir.size(), 512);
        // Channels without limiter leave every band limiter off.
        const Zan::TreeItem *second = preset->itemForAddress(Zan::outputItemAddress(1));
        for (const QString &tag : {BandPeakLimiterTag, BandRmsLimiterTag})
            for (const Zan::TreeItem *band : second->childrenByXmlTag(tag))
                EXPECT_FALSE(band->childData(ActiveTag, 0).toBool());
    }

    // Fewer channels shrink the outputs.
    writeDsdDefaultsToPreset(preset.get(), std::vector<Qel::Mom::CfsPtrPlus>{stacks[0]}, {channels.channels[0]}, false, std::nullopt);
    // The preset still had four outputs from the loop, so the surplus ones must be removed, not
    // left with their old contents.
    EXPECT_EQ(Zan::TreeItemAddressHelper::nOutputs(preset.get()), 1);
}

// The context is reused from call to call on purpose, so that values left over from the previous
// one would show.
TEST_F(BeamDspChannelsTest, ContextTakesTheChannelCountsAndTheFirstAdcLevel)
{
    VykBin::PresetContext context(Qel::Dti::Vyk257);
    updateCtxFromDspDescriptions(context, twoDsps());
    // Channels per DSP in list order: three for the first and one for the second.
    EXPECT_EQ(context.outDivision, (QVector<int>{3, 1}));
    EXPECT_EQ(context.adcInDbu, std::optional<double>(6.5));
    updateCtxFromDspDescriptions(context, twoDsps(std::nullopt));
    // A missing level has to clear the 6.5 of the previous call.
    EXPECT_FALSE(context.adcInDbu);
    updateCtxFromDspDescriptions(context, {});
    // Likewise, an empty DSP list has to clear the division {3, 1}.
    EXPECT_TRUE(context.outDivision.isEmpty());
}

} // namespace
