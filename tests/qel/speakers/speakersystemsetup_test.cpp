/*
 * Checks how a SpeakerSystemSetup turns speaker definitions into DSP descriptions, per-output
 * filter stacks and a default preset. Most cases first parse a definition into a SpeakerLibrary,
 * then build the setup from a device spec or from a system and cluster description; one case
 * passes empty descriptions instead. buildDefaultPreset() follows the stacks in flatOutFilters, so
 * the tests swap stacks in that list and compare the resulting FIR taps or preset XML. Each
 * library is handed over by address and declared before its setups, so it is destroyed after them.
 */
#include "qel/speakers/speakersystemsetup.h"

#include "support/deviceids.h"
#include "support/dsdsystemfile.h"
#include "qel/beam/channelfilterstack.h"
#include "qel/preset/dcruniversal.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/devicespec.h"
#include "support/projecttestsupport.h"
#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetxmlwriter.h"
#include "zan/preset/treetags.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Zan::Tags;
using Qel::SpeakerSystemSetup;

namespace {

// Sets the system type and the cluster string and leaves other fields at their defaults. Each
// letter of the string names one component, in order: "fo" gives two components with four outputs
// and one, "oo" gives two with one output each.
Qel::DeviceSpec specOf(const QString &setup)
{
    Qel::DeviceSpec spec;
    spec.systemType = QStringLiteral("acme.line.sys");
    spec.clusterSetup = setup;
    return spec;
}

TEST(SpeakerSystemSetup, LatencyPerDspTypeAndChannels)
{
    // The latency is in seconds and applies to the channels of the first component only.
    struct Case {
        int dspType;
        double firstLatencyS;
    };
    for (const Case &c : {Case{257, -1.04e-5}, Case{176, 0.0}}) {
        SCOPED_TRACE(c.dspType);
        // Folder and library are made anew for each type, so the definition parsed for 257 cannot
        // answer for 176.
        DsdTest::Folder folder;
        Qel::SpeakerLibrary library(projectTestRepository());
        const QString error = DsdTest::parseError(library, folder.write(QStringLiteral("s.cvsd"), DsdSystemFile::definition(c.dspType)));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const SpeakerSystemSetup setup(&library, projectTestRepository(), specOf(QStringLiteral("fo")));
        ASSERT_EQ(setup.nComponents(), 2);
        // The loop below calls at(n) up to index 4 on this list, so a wrong count has to end the
        // test here.
        ASSERT_EQ(setup.flatOutFilters.size(), 5u);
        for (int n = 0; n < 5; ++n) {
            // Channels 0 to 3 belong to "f" and take the latency of the DSP type; channel 4
            // belongs to "o" and stays at zero for both types.
            const double latency = n < 4 ? c.firstLatencyS : 0.0;
            EXPECT_DOUBLE_EQ(setup.dspLatencyForChannel(n), latency) << n;
            const Qel::ChannelFilterStack &stack = *setup.flatOutFilters.at(n).cfs;
            EXPECT_DOUBLE_EQ(stack.latency(), latency) << n;
            // The delay cancels the latency: at -1.04e-5 s the stack must delay by +1.04e-5 s, so
            // the sum is zero within rounding.
            EXPECT_NEAR(stack.delay() + stack.latency(), 0.0, 1e-15) << n;
            EXPECT_NEAR(stack.dacOut_V(), 0.77, 1e-9) << n; // 0 dBu, rounded to the "maxv" step
        }
        const auto withIdx = setup.componentsWithChannelIdx();
        ASSERT_EQ(withIdx.size(), 2);
        // The number paired with a component is its first channel index, so the second component
        // starts right after the radiators of the first instead of at zero again.
        EXPECT_EQ(withIdx.at(1).second, withIdx.at(0).first.nRadiators);
        EXPECT_FALSE(setup.isDspOrderInverted());
    }
}

TEST(SpeakerSystemSetup, ComponentNamedTwiceDoublesTheOutputsAndAliasesResolveThroughTheSetup)
{
    DsdTest::Folder folder;
    Qel::SpeakerLibrary library(projectTestRepository());
    ASSERT_TRUE(DsdTest::parseError(library, folder.write(QStringLiteral("s.cvsd"), DsdSystemFile::definition(257))).isEmpty());
    const SpeakerSystemSetup setup(&library, projectTestRepository(), specOf(QStringLiteral("oo")));
    // A repeated component is not merged with its twin: each mention brings its own DSP
    // description and output.
    EXPECT_EQ(setup.dspDescriptions.size(), 2);
    EXPECT_EQ(setup.flatOutFilters.size(), 2u);

    const auto preset = setup.buildDefaultPreset();
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->nChildren(Zan::TIAddr{DeviceTag}, OutputTag), 2);
    // Output 1 comes from the second mention of the component, so this shows that the repeat gets
    // its own gain and impedance values.
    EXPECT_EQ(preset->readValue(Zan::TIAddr{DeviceTag}.child(OutputTag, 1).child(ExtGainTag)).toDouble(), 20.0);
    EXPECT_EQ(preset->readValue(Zan::TIAddr{DeviceTag}.child(OutputTag, 1).child(ImpedanceTag)).toDouble(), 8.0);
}

// The firized outputs are made once and shared by copies; stacks replaced afterwards are firized afresh.
TEST(SpeakerSystemSetup, DefaultPresetFollowsTheOutputStacksItIsBuiltFrom)
{
    DsdTest::Folder folder;
    Qel::SpeakerLibrary library(projectTestRepository());
    ASSERT_TRUE(DsdTest::parseError(library, folder.write(QStringLiteral("s.cvsd"), DsdSystemFile::definition(257))).isEmpty());
    const SpeakerSystemSetup setup(&library, projectTestRepository(), specOf(QStringLiteral("fo")));
    // Output 0 is the one whose stack is replaced further down, so its first FIR node must show
    // the change.
    const Zan::TIAddr firstFir = Zan::TIAddr{DeviceTag}.child(OutputTag, 0).child(FirTag, 0);
    const auto taps = [&firstFir](const Zan::DPreset &preset) {
        return Zan::variantToFloatVector(preset.readValue(firstFir));
    };
    const Zan::FloatVector first = taps(*setup.buildDefaultPreset());
    // Two empty tap lists would compare equal, and the equality checks below would then prove
    // nothing.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(taps(*setup.buildDefaultPreset()), first);
    const SpeakerSystemSetup copy = setup;
    EXPECT_EQ(taps(*copy.buildDefaultPreset()), first);

    SpeakerSystemSetup changed = setup;
    // Copying the setup leaves both lists pointing at the same stack. The stack itself is
    // therefore copied before its gain is raised; altering the shared one would reach setup as
    // well.
    auto louder = std::make_shared<Qel::ChannelFilterStack>(*changed.flatOutFilters.front().cfs);
    // 6 dB is a factor of about 1.995 in amplitude, far beyond what rounding of the taps could
    // hide.
    louder->setGainInternal(louder->gain_dB() + 6.0);
    changed.flatOutFilters.front().cfs = louder;
    EXPECT_NE(taps(*changed.buildDefaultPreset()), first);
    // Built once more after the change, to show that a stack replaced in a copy leaves the
    // original's preset as it was.
    EXPECT_EQ(taps(*setup.buildDefaultPreset()), first);
}

// Channels built from one library filter with equal gains and latency are firized once and copied; the
// default preset must be the one firizing every channel on its own gives. The vendor's beam-steered
// cluster names library filters, and its first DSP's channels alone carry the latency shift.
TEST(SpeakerSystemSetup, ChannelsBuiltAlikeGiveTheDefaultPresetOfFirizingEachOnItsOwn)
{
    Qel::SpeakerLibrary library(projectTestRepository());
    for (const char *file : {"General.cvsd", "m-range.cvsd"})
        library.parseDsdFile(QStringLiteral(":/vendor/speaker_library/") + QLatin1String(file));
    Qel::SpeakerSystemDescription system =
        library.systemForId(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.m.cluster_bs")));
    ASSERT_FALSE(system.setups.isEmpty());
    system.dspTypeId = 273_dti; // the beam-steering DSP type, which shifts the first DSP's latency
    const Qel::ClusterSetupDescription::Element first = system.setups.first().elements.first();
    Qel::ClusterSetupDescription four = system.setups.first();
    // Four equal elements put the same filter on several DSPs, so shifted channels of the first
    // DSP meet unshifted ones of the others.
    four.elements = {first, first, first, first};
    Qel::ClusterSetupDescription mixed = system.setups.first();
    mixed.elements.prepend(first);

    for (const Qel::ClusterSetupDescription &cluster : {four, mixed, system.setups.first()}) {
        SCOPED_TRACE(cluster.elements.size());
        const SpeakerSystemSetup setup(&library, projectTestRepository(), system, cluster);
        // The case must hold twins (one filter, equal latency) and channels of one filter whose latency differs.
        QStringList filters;
        for (const Qel::SpeakerComponentDescription::Dsp &dsp : setup.dspDescriptions)
            for (const Qel::SpeakerComponentDescription::DspChannel &channel : dsp.channels)
                filters << channel.filter;
        // The names are gathered DSP by DSP and their positions are used below as channel numbers,
        // which holds only if there is one name per output.
        ASSERT_EQ(std::size_t(filters.size()), setup.flatOutFilters.size());
        bool twins = false;
        bool shiftedTwins = false;
        // Each pair is visited once, with n below m. For two channels of one filter the
        // conditional selects the flag to set: equal latency sets twins, differing latency sets
        // shiftedTwins.
        for (int m = 0; m < filters.size(); ++m)
            for (int n = 0; n < m; ++n)
                if (filters[n] == filters[m])
                    (setup.dspLatencyForChannel(n) == setup.dspLatencyForChannel(m) ? twins : shiftedTwins) = true;
        if (cluster.elements.size() == 4) {
            EXPECT_TRUE(twins);
            EXPECT_TRUE(shiftedTwins);
        }

        // A setup of its own whose stacks are replaced by equal ones firizes them one by one.
        SpeakerSystemSetup oneByOne(&library, projectTestRepository(), system, cluster);
        // The loop variable is a reference, so the assignment replaces the pointer inside the
        // setup. The new stack has the same contents at another address.
        for (Qel::Mom::CfsPtrPlus &output : oneByOne.flatOutFilters)
            output.cfs = std::make_shared<Qel::ChannelFilterStack>(*output.cfs);
        const std::unique_ptr<Zan::DPreset> plain = oneByOne.buildDefaultPreset();
        const std::unique_ptr<Zan::DPreset> shared = setup.buildDefaultPreset();
        const QByteArray expected = Zan::PresetXmlWriter::presetToXml(plain.get());
        EXPECT_EQ(Zan::PresetXmlWriter::presetToXml(shared.get()), expected);
        EXPECT_EQ(Zan::PresetXmlWriter::presetToXml(SpeakerSystemSetup(setup).buildDefaultPreset().get()), expected);
        // The taps as the DSP reads them, bit for bit (the text may round them).
        const int outputs = plain->nChildren(Zan::TIAddr{DeviceTag}, OutputTag);
        ASSERT_EQ(outputs, int(setup.flatOutFilters.size()));
        for (int n = 0; n < outputs; ++n) {
            const Zan::TIAddr fir = Zan::TIAddr{DeviceTag}.child(OutputTag, n).child(FirTag, 0);
            const Zan::FloatVector taps = Zan::variantToFloatVector(plain->readValue(fir));
            ASSERT_FALSE(taps.isEmpty()) << n;
            const Zan::FloatVector sharedTaps = Zan::variantToFloatVector(shared->readValue(fir));
            // memcmp reads taps.size() floats from both buffers, so a shorter second buffer must
            // end the test first.
            ASSERT_EQ(sharedTaps.size(), taps.size()) << n;
            // Comparing bytes also tells 0.0 from -0.0, which a float comparison would call equal.
            EXPECT_EQ(std::memcmp(sharedTaps.constData(), taps.constData(), sizeof(float) * std::size_t(taps.size())), 0) << n;
        }
    }
}

TEST(SpeakerSystemSetup, WithoutDspDescriptionsLatencyIsZero)
{
    Qel::SpeakerLibrary library(projectTestRepository());
    const SpeakerSystemSetup setup(&library, projectTestRepository(), Qel::SpeakerSystemDescription(),
                                   Qel::ClusterSetupDescription());
    // Channel 0 does not exist in an empty setup, yet the query must answer zero instead of
    // indexing into the empty descriptions.
    EXPECT_EQ(setup.dspLatencyForChannel(0), 0.0);
    EXPECT_TRUE(setup.flatOutFilters.empty());
}

} // namespace
