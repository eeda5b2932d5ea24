/*
 * Checks what the writers put into a preset tree when they transfer a channel's filters, its
 * limiters and the default input settings. Most tests start from an empty preset of one of two
 * output families, run a writer on it and read the items back by tag or address. The families
 * differ in how many children an output can take, so the same source data may fit one and be
 * refused by the other. Expected numbers go through stored(), which applies the item's own coding,
 * so that rounding in the tree doesn't count as a difference.
 */
#include "qel/speakers/presetwriters.h"

#include "qel/beam/channelfilterstack.h"
#include "qel/speakers/speakerlimiter.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "support/testrepository.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/dspenums.h"
#include "zan/common/exception.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

using namespace Zan::Tags;
using Qel::ChannelFilterStack;

namespace {

constexpr Zan::PresetTypeId VykType = 250; // outputs without "filter": IIR sections become "eq" bands
constexpr Zan::PresetTypeId TqroType = 252; // outputs with up to 3 "filter" and up to 6 "eq"

// The stack and all filters built by the helpers below share this one grid.
const Zan::SamplingMetaData Grid = Zan::StandardGrid;

// A stack with a three-tap FIR, nIir fourth-order Butterworth filters (two sections each), nEq bells,
// a delay of 12.6 samples, 32 dB amplifier gain and a 20 dBu DAC.
std::shared_ptr<ChannelFilterStack> designedStack(int nIir, int nEq, bool withFir = true)
{
    // Parameters vary with the index so that swapped entries show: the IIR filters sit at 100,
    // 200, 300 Hz with low-pass and high-pass in turn, the bells at 1000, 1500, 2000 Hz with gains
    // of -3, -2, -1.
    auto stack = std::make_shared<ChannelFilterStack>(Grid);
    if (withFir)
        stack->setFirFilter(Zan::FirFilter::fromFirCoeffs({0.5f, 0.25f, 0.125f}, Grid, Zan::FirFilter::LinearPhase));
    for (int k = 0; k < nIir; ++k)
        stack->addIirFilter(std::make_shared<Zan::IirFilter>(
            100.0 * (k + 1), k % 2 ? Zan::FilterHighPass : Zan::FilterLowPass, Zan::CharButterworth, 4, Grid));
    for (int k = 0; k < nEq; ++k)
        stack->addEq(std::make_shared<Zan::BiquadFilter>(1000.0 + 500.0 * k, Zan::EqBell, 1.0 + 0.5 * k, -3.0 + k, Grid));
    // The delay is set in seconds but stored as whole samples; 12.6 was chosen by value to tell
    // rounding, which gives 13, from truncation, which would give 12.
    stack->setDelay(12.6 / 48000.0);
    stack->setAmpGain(32.0);
    stack->setDacOut(20.0);
    return stack;
}

// What an item of the kind keeps of a value (coded kinds quantise).
QVariant stored(const Zan::TreeItem *sibling, const QString &tag, const QVariant &value)
{
    // The description comes from the parent of the item under test, so the probe codes its value
    // just as that item does in this preset type.
    Zan::TreeItem probe(sibling->description()->childDescriptionByXmlTag(tag), false);
    probe.setData(value);
    return probe.data();
}

FloatVector coefficients(const Zan::TreeItem *item)
{
    // The taps come back in stored order, which is last tap first.
    return Zan::variantToFloatVector(item->data());
}

TEST(FilterStackWriter, CountsPerOutputFamily)
{
    struct Case {
        const char *name;
        Zan::PresetTypeId type;
        int nIir;
        int nEq;
        bool fits;
        int filters; // "filter" children afterwards
        int eqBands; // "eq" children afterwards
    };
    // Each IIR filter takes two of the eight vyk bands: 1 * 2 + 6 = 8 just fits, while 3 * 2 + 3 =
    // 9 is refused. Unused vyk bands still exist, so that count stays at 8, whereas a tqro output
    // ends up with just as many children as the stack has filters and bells.
    const Case cases[] = {
        {"vyk sections and eqs", VykType, 2, 3, true, 0, 8},
        {"vyk nothing but defaults", VykType, 0, 0, true, 0, 8},
        {"vyk exactly full", VykType, 1, 6, true, 0, 8},
        {"vyk nine bands", VykType, 3, 3, false, 0, 0},
        {"tqro filters and eqs", TqroType, 2, 3, true, 2, 3},
        {"tqro empty", TqroType, 0, 0, true, 0, 0},
        {"tqro four filters", TqroType, 4, 0, false, 0, 0},
        {"tqro seven eqs", TqroType, 0, 7, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto preset = emptyPreset(c.type);
        Zan::TreeItem *output = preset->itemForAddress(Zan::outputItemAddress(0));
        const auto stack = designedStack(c.nIir, c.nEq);
        if (!c.fits) {
            // A refused stack must leave no trace, so the writer has to check the counts before it
            // changes anything. The printed tree is compared as a whole to catch a partial write.
            const QString before = Zan::printTreeContent(output);
            EXPECT_THROW(Qel::Kep::syncChannelFilterStackToVykOutputItem(stack.get(), output),
                         Zan::IllegalChildArraySizeError);
            EXPECT_EQ(Zan::printTreeContent(output), before);
            continue;
        }
        Qel::Kep::syncChannelFilterStackToVykOutputItem(stack.get(), output);
        EXPECT_EQ(output->childCountByXmlTag(FilterTag), c.filters);
        EXPECT_EQ(output->childCountByXmlTag(EqTag), c.eqBands);
        EXPECT_EQ(coefficients(output->child(FirTag, 0)), FloatVector({0.125f, 0.25f, 0.5f})); // last tap first
        // 12.6 samples are rounded to the nearest whole sample.
        EXPECT_EQ(output->childData(DelayTag, 0), QVariant(13));
        EXPECT_EQ(output->childData(ExtGainTag, 0), stored(output, ExtGainTag, 32.0));
        EXPECT_EQ(output->childData(MaxVTag, 0), stored(output, MaxVTag, stack->dacOut_V()));
    }
}

TEST(FilterStackWriter, VykBandsAreSectionsThenEqsThenDefaults)
{
    const auto preset = emptyPreset(VykType);
    Zan::TreeItem *output = preset->itemForAddress(Zan::outputItemAddress(0));
    const auto stack = designedStack(2, 3);
    Qel::Kep::syncChannelFilterStackToVykOutputItem(stack.get(), output);

    // A free-standing band with default values, used both for the gain that sections leave alone
    // and for the band that nothing fills.
    const Zan::TreeItem defaultBand(output->description()->childDescriptionByXmlTag(EqTag), true);
    // One running index goes through both loops, as sections and bells share the same row of
    // bands: 0 to 3 are the sections of two filters, 4 to 6 the three bells, and 7 is left over.
    int band = 0;
    for (const Zan::IirFilter *iir : stack->iirFilters()) {
        for (const Zan::BiquadFilter &section : iir->sections()) {
            SCOPED_TRACE(band);
            const Zan::TreeItem *item = output->child(EqTag, band++);
            EXPECT_EQ(item->childData(ActiveTag, 0), QVariant(true));
            EXPECT_EQ(item->childData(EqTypeTag, 0), stored(item, EqTypeTag, static_cast<int>(section.type())));
            EXPECT_EQ(item->childData(FrequencyTag, 0), stored(item, FrequencyTag, section.freq()));
            EXPECT_EQ(item->childData(QualityTag, 0), stored(item, QualityTag, section.q()));
            // A Butterworth section has no gain of its own to transfer, so the band keeps the
            // default gain.
            EXPECT_EQ(item->childData(GainTag, 0), defaultBand.childData(GainTag, 0));
        }
    }
    // Guards the premise that each fourth-order filter splits into two sections; the band numbers
    // after this depend on it.
    ASSERT_EQ(band, 4);
    for (const Zan::BiquadFilter *eq : stack->eqs()) {
        SCOPED_TRACE(band);
        const Zan::TreeItem *item = output->child(EqTag, band++);
        EXPECT_EQ(item->childData(ActiveTag, 0), QVariant(true));
        EXPECT_EQ(item->childData(FrequencyTag, 0), stored(item, FrequencyTag, eq->freq()));
        EXPECT_EQ(item->childData(GainTag, 0), stored(item, GainTag, eq->gain()));
    }
    // The leftover band must equal the default in all its values, not just be inactive.
    EXPECT_TRUE(Zan::areValuesIdentical(output->child(EqTag, 7), &defaultBand));
}

TEST(FilterStackWriter, TqroFiltersAndTheStackGainStayOut)
{
    const auto preset = emptyPreset(TqroType);
    Zan::TreeItem *output = preset->itemForAddress(Zan::outputItemAddress(0));
    // Gain and inversion are read before the write, so the test needs no knowledge of the
    // defaults. The stack is then given -4 and an inversion, neither of which may reach the
    // output.
    const QVariant gainBefore = output->childData(GainTag, 0);
    const QVariant inversionBefore = output->childData(PhaseInversionTag, 0);
    const auto stack = designedStack(2, 3, false);
    stack->setGainInternal(-4.0);
    stack->setInverted(true);
    Qel::Kep::syncChannelFilterStackToVykOutputItem(stack.get(), output);

    const std::vector<const Zan::IirFilter *> iirs = stack->iirFilters();
    // Here a filter goes into one "filter" item with its own frequency and type, without being
    // split into sections.
    for (int k = 0; k < 2; ++k) {
        const Zan::TreeItem *filter = output->child(FilterTag, k);
        EXPECT_EQ(filter->childData(FrequencyTag, 0), stored(filter, FrequencyTag, iirs[k]->freq()));
        EXPECT_EQ(filter->childData(FilterTypeTag, 0), stored(filter, FilterTypeTag, static_cast<int>(iirs[k]->filterType())));
    }
    // The third bell is at 1000 + 2 * 500 = 2000 Hz.
    const Zan::TreeItem *lastEq = output->child(EqTag, 2);
    EXPECT_EQ(lastEq->childData(FrequencyTag, 0), stored(lastEq, FrequencyTag, 2000.0));
    // A stack without a FIR filter leaves an empty coefficient list, not a pass-through.
    EXPECT_TRUE(coefficients(output->child(FirTag, 0)).isEmpty());
    EXPECT_EQ(output->childData(GainTag, 0), gainBefore);
    EXPECT_EQ(output->childData(PhaseInversionTag, 0), inversionBefore);
}

std::shared_ptr<Zan::BiquadFilter> band(double freqHz)
{
    return std::make_shared<Zan::BiquadFilter>(freqHz, Zan::EqBell, 1.4, -2.0, Grid);
}

Qel::SpeakerLimiter limiterWith(int nPeak, int nRms, int eqsPerBand)
{
    // Thresholds, times and rates are multiples of the band number, so a band written to the wrong
    // place is noticed. Peak and RMS bands use different steps (100 and 50 for the threshold, 200
    // and 300 Hz for the bells) to keep the two kinds apart.
    Qel::SpeakerLimiter limiter;
    limiter.ampMaxPower = 1200.0;
    limiter.speakerImpedance = 8.0;
    for (int k = 0; k < nPeak; ++k) {
        Qel::SpeakerLimiter::Band b;
        b.powerThreshold = 100.0 * (k + 1);
        for (int j = 0; j < eqsPerBand; ++j)
            b.eqs.append(band(200.0 * (j + 1)));
        limiter.bands.append(b);
    }
    for (int k = 0; k < nRms; ++k) {
        Qel::SpeakerLimiter::RmsBand b;
        b.powerThreshold = 50.0 * (k + 1);
        b.timeConstant = 0.5 * (k + 1);
        b.releaseRate = 3.0 * (k + 1);
        for (int j = 0; j < eqsPerBand; ++j)
            b.eqs.append(band(300.0 * (j + 1)));
        limiter.rmsBands.append(b);
    }
    return limiter;
}

TEST(LimiterWriter, BandsPerOutputFamily)
{
    struct Case {
        const char *name;
        Zan::PresetTypeId type;
        int nPeak;
        int nRms;
        int eqsPerBand;
        bool fits;
        const char *warning; // empty: none
    };
    // Two kinds of excess are treated differently. Surplus limiter bands are dropped with a
    // warning and the rest is written, but too many bells inside one band make the writer throw.
    const Case cases[] = {
        {"vyk full", VykType, 2, 2, 1, true, ""},
        {"vyk one of each", VykType, 1, 1, 1, true, ""},
        {"vyk three peak bands", VykType, 3, 2, 1, true, "DSD defines too many peak limiters: 3 defined 2 allowed"},
        {"vyk three rms bands", VykType, 0, 3, 1, true, "DSD defines too many RMS limiters: 3 defined 2 allowed"},
        {"vyk two eqs in a band", VykType, 1, 0, 2, false, ""},
        {"tqro three eqs in a band", TqroType, 2, 1, 3, true, ""},
        {"tqro five eqs in a band", TqroType, 1, 0, 5, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto preset = emptyPreset(c.type);
        Zan::TreeItem *output = preset->itemForAddress(Zan::outputItemAddress(0));
        const Qel::SpeakerLimiter limiter = limiterWith(c.nPeak, c.nRms, c.eqsPerBand);
        // The capture has to be in place before the writer runs, or the warning would be missed.
        LogCapture log;
        if (!c.fits) {
            EXPECT_THROW(Qel::Kep::syncLimiterToVykOutputItem(&limiter, output), Zan::IllegalChildArraySizeError);
            continue;
        }
        Qel::Kep::syncLimiterToVykOutputItem(&limiter, output);
        // An empty text means that no warning at all may appear, not merely that a certain one is
        // absent.
        if (*c.warning)
            EXPECT_TRUE(log.has(QtWarningMsg, {c.warning})) << qPrintable(log.text());
        else
            EXPECT_TRUE(log.messages({QtWarningMsg}).isEmpty()) << qPrintable(log.text());
        EXPECT_EQ(output->childData(ImpedanceTag, 0), stored(output, ImpedanceTag, 8.0));
        EXPECT_EQ(output->childData(MaxWTag, 0), stored(output, MaxWTag, 1200.0));

        // The loop goes over the items in the tree, not over the source bands. With three bands
        // defined and two allowed it checks the first two; with one defined it checks that the
        // second is switched off.
        const QList<Zan::TreeItem *> peaks = output->childrenByXmlTag(BandPeakLimiterTag);
        for (int k = 0; k < peaks.size(); ++k) {
            const bool used = k < c.nPeak;
            EXPECT_EQ(peaks[k]->childData(ActiveTag, 0), QVariant(used)) << k;
            // For an unused band only the inactive flag is required, so its other values aren't
            // looked at.
            if (!used)
                continue;
            EXPECT_EQ(peaks[k]->childData(PowerThresholdTag, 0), stored(peaks[k], PowerThresholdTag, 100.0 * (k + 1)));
            for (int j = 0; j < peaks[k]->childCountByXmlTag(EqTag); ++j) {
                const Zan::TreeItem *eq = peaks[k]->child(EqTag, j);
                // Bell slots beyond those defined must exist as inactive items, as in a tqro band
                // that has more slots than bells.
                EXPECT_EQ(eq->childData(ActiveTag, 0), QVariant(j < c.eqsPerBand)) << k << j;
                if (j < c.eqsPerBand) {
                    EXPECT_EQ(eq->childData(FrequencyTag, 0), stored(eq, FrequencyTag, 200.0 * (j + 1))) << k << j;
                }
            }
        }
        const QList<Zan::TreeItem *> rms = output->childrenByXmlTag(BandRmsLimiterTag);
        for (int k = 0; k < rms.size(); ++k) {
            const bool used = k < c.nRms;
            EXPECT_EQ(rms[k]->childData(ActiveTag, 0), QVariant(used)) << k;
            if (!used)
                continue;
            EXPECT_EQ(rms[k]->childData(ReleaseRateTag, 0), stored(rms[k], ReleaseRateTag, 3.0 * (k + 1)));
            EXPECT_EQ(rms[k]->childData(TimeConstantTag, 0), stored(rms[k], TimeConstantTag, 0.5 * (k + 1)));
        }
    }
}

TEST(DefaultInputWriter, HardwareInputsOutputsAndInputFirPerFamily)
{
    struct Case {
        const char *name;
        Zan::PresetTypeId type;
        int hardwareInputs;
        int hardwareOutputs;
    };
    // Only the vyk preset gets hardware inputs; for tqro the loop over them doesn't run, but the
    // input FIR is still checked.
    const Case cases[] = {
        {"vyk", VykType, 3, 0},
        {"tqro", TqroType, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto preset = emptyPreset(c.type);
        Qel::Kep::writeDefaultInputParametersToPreset(preset.get());
        const Zan::TIAddr device{DeviceTag};
        EXPECT_EQ(preset->nChildren(device, XHardwareInputTag), c.hardwareInputs);
        EXPECT_EQ(preset->nChildren(device, HardwareOutputTag), c.hardwareOutputs);
        // The order of the inputs matters: index 0 must be the Dante input. The array needs at
        // least as many entries as the largest hardwareInputs in the table.
        const int expectedTypes[] = {2, 1, 0}; // Dante, AES/EBU, analog
        for (int i = 0; i < c.hardwareInputs; ++i) {
            const Zan::TIAddr input = device.child(XHardwareInputTag, i);
            EXPECT_EQ(preset->readValue(input.child(ActiveTag)), QVariant(true));
            EXPECT_EQ(preset->readValue(input.child(VykInputTypeTag)).toInt(), expectedTypes[i]);
        }
        const FloatVector fir = coefficients(preset->itemForAddress(device.child(InputTag).child(FirTag)));
        ASSERT_EQ(fir.size(), 1024);
        EXPECT_EQ(fir.back(), 1.0f); // the pass-through's only tap, stored last tap first
        // Together with the last tap of 1 this accounts for all 1024 taps: 1023 zeros and a single
        // one.
        EXPECT_EQ(std::count(fir.begin(), fir.end(), 0.0f), 1023);
    }
}

// The pass-through is written without building the bypass filter: its stored taps must stay what the
// filter's coefficients give, bit for bit (a -0.0f or a reversed order would compare equal or pass the
// counts above).
TEST(DefaultInputWriter, ThePassThroughIsTheBypassFiltersCoefficientsBitForBit)
{
    const Zan::TIAddr inputFir = Zan::TIAddr{DeviceTag}.child(InputTag).child(FirTag);
    const Zan::TIAddr outputFir = Zan::outputItemAddress(0).child(FirTag);
    for (const Zan::PresetTypeId type : {VykType, TqroType}) {
        SCOPED_TRACE(type);
        const auto written = emptyPreset(type);
        Qel::Kep::writeDefaultInputParametersToPreset(written.get());
        QVector<Zan::TIAddr> addresses{inputFir};
        // The output FIR is reset and compared only in a preset type that has one at this address;
        // the input FIR is compared for both types.
        if (written->hasAddress(outputFir)) {
            Qel::Kep::resetFirFilter(written.get(), outputFir);
            addresses.append(outputFir);
        }
        // A second preset of the same type is filled from the real bypass filter, so both sides
        // pass through the same item descriptions and differ only in how the taps were made.
        const auto expected = emptyPreset(type);
        const std::unique_ptr<Zan::FirFilter> bypass = Zan::FirFilter::buildBypass(1024, Zan::StandardGrid);
        for (const Zan::TIAddr &address : addresses) {
            Zan::setItemCoeffsFromFirFilter(bypass.get(), expected->itemForAddress(address));
            const FloatVector ours = coefficients(written->itemForAddress(address));
            const FloatVector theirs = coefficients(expected->itemForAddress(address));
            // The sizes must agree before memcmp, which reads ours.size() floats from both
            // buffers.
            ASSERT_EQ(ours.size(), theirs.size());
            EXPECT_EQ(std::memcmp(ours.constData(), theirs.constData(), sizeof(float) * std::size_t(ours.size())), 0);
            // The variant must also hold the same type, as equal taps in another type would pass
            // the byte comparison.
            EXPECT_EQ(written->itemForAddress(address)->data().userType(), expected->itemForAddress(address)->data().userType());
        }
    }
}

TEST(FirReset, WritesThePassThroughAtTheAddressOnly)
{
    const auto preset = emptyPreset(VykType);
    const Zan::TIAddr outputFir = Zan::outputItemAddress(0).child(FirTag);
    const Zan::TIAddr inputFir = Zan::TIAddr{DeviceTag}.child(InputTag).child(FirTag);
    // Both FIRs get recognisable taps first, so that a reset at the wrong address, or one that
    // does nothing, shows up. The two output taps must give way to the full 1024, and the single
    // input tap must survive.
    preset->itemForAddress(outputFir)->setData(Zan::variantFromFloatVector({0.5f, -0.5f}));
    preset->itemForAddress(inputFir)->setData(Zan::variantFromFloatVector({0.25f}));

    Qel::Kep::resetFirFilter(preset.get(), outputFir);
    const FloatVector fir = coefficients(preset->itemForAddress(outputFir));
    ASSERT_EQ(fir.size(), 1024);
    EXPECT_EQ(fir.back(), 1.0f);
    EXPECT_EQ(coefficients(preset->itemForAddress(inputFir)), FloatVector({0.25f}));

    // This preset has no FIR at output 7; the reset has to report that with an exception instead
    // of silently doing nothing or creating the item.
    EXPECT_THROW(Qel::Kep::resetFirFilter(preset.get(), Zan::outputItemAddress(7).child(FirTag)),
                 Zan::ChildNotFoundError);
}

} // namespace
