#include "qel/speakers/presetwriters.h"

#include "../beam/codedarray.h"
#include "qel/beam/channelfilterstack.h"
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
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Zan::Tags;
using Qel::ChannelFilterStack;

namespace {

constexpr Zan::PresetTypeId VykType = 250; // outputs without "filter": IIR sections become "eq" bands
constexpr Zan::PresetTypeId TqroType = 252; // outputs with up to 3 "filter" and up to 6 "eq"

const Zan::SamplingMetaData Grid = Zan::StandardGrid;

// A stack with a three-tap FIR, nIir fourth-order Butterworth filters (two sections each), nEq bells,
// a delay of 12.6 samples, 32 dB amplifier gain and a 20 dBu DAC.
std::shared_ptr<ChannelFilterStack> designedStack(int nIir, int nEq, bool withFir = true)
{
    auto stack = std::make_shared<ChannelFilterStack>(Grid);
    if (withFir)
        stack->setFirFilter(Zan::FirFilter::fromFirCoeffs({0.5f, 0.25f, 0.125f}, Grid, Zan::FirFilter::LinearPhase));
    for (int k = 0; k < nIir; ++k)
        stack->addIirFilter(std::make_shared<Zan::IirFilter>(
            100.0 * (k + 1), k % 2 ? Zan::FilterHighPass : Zan::FilterLowPass, Zan::CharButterworth, 4, Grid));
    for (int k = 0; k < nEq; ++k)
        stack->addEq(std::make_shared<Zan::BiquadFilter>(1000.0 + 500.0 * k, Zan::EqBell, 1.0 + 0.5 * k, -3.0 + k, Grid));
    stack->setDelay(12.6 / 48000.0);
    stack->setAmpGain(32.0);
    stack->setDacOut(20.0);
    return stack;
}

// What an item of the kind keeps of a value (coded kinds quantise).
QVariant stored(const Zan::TreeItem *sibling, const QString &tag, const QVariant &value)
{
    Zan::TreeItem probe(sibling->description()->childDescriptionByXmlTag(tag), false);
    probe.setData(value);
    return probe.data();
}

FloatVector coefficients(const Zan::TreeItem *item)
{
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

    const Zan::TreeItem defaultBand(output->description()->childDescriptionByXmlTag(EqTag), true);
    int band = 0;
    for (const Zan::IirFilter *iir : stack->iirFilters()) {
        for (const Zan::BiquadFilter &section : iir->sections()) {
            SCOPED_TRACE(band);
            const Zan::TreeItem *item = output->child(EqTag, band++);
            EXPECT_EQ(item->childData(ActiveTag, 0), QVariant(true));
            EXPECT_EQ(item->childData(EqTypeTag, 0), stored(item, EqTypeTag, static_cast<int>(section.type())));
            EXPECT_EQ(item->childData(FrequencyTag, 0), stored(item, FrequencyTag, section.freq()));
            EXPECT_EQ(item->childData(QualityTag, 0), stored(item, QualityTag, section.q()));
            EXPECT_EQ(item->childData(GainTag, 0), defaultBand.childData(GainTag, 0));
        }
    }
    ASSERT_EQ(band, 4);
    for (const Zan::BiquadFilter *eq : stack->eqs()) {
        SCOPED_TRACE(band);
        const Zan::TreeItem *item = output->child(EqTag, band++);
        EXPECT_EQ(item->childData(ActiveTag, 0), QVariant(true));
        EXPECT_EQ(item->childData(FrequencyTag, 0), stored(item, FrequencyTag, eq->freq()));
        EXPECT_EQ(item->childData(GainTag, 0), stored(item, GainTag, eq->gain()));
    }
    EXPECT_TRUE(Zan::areValuesIdentical(output->child(EqTag, 7), &defaultBand));
}

TEST(FilterStackWriter, TqroFiltersAndTheStackGainStayOut)
{
    const auto preset = emptyPreset(TqroType);
    Zan::TreeItem *output = preset->itemForAddress(Zan::outputItemAddress(0));
    const QVariant gainBefore = output->childData(GainTag, 0);
    const QVariant inversionBefore = output->childData(PhaseInversionTag, 0);
    const auto stack = designedStack(2, 3, false);
    stack->setGainInternal(-4.0);
    stack->setInverted(true);
    Qel::Kep::syncChannelFilterStackToVykOutputItem(stack.get(), output);

    const std::vector<const Zan::IirFilter *> iirs = stack->iirFilters();
    for (int k = 0; k < 2; ++k) {
        const Zan::TreeItem *filter = output->child(FilterTag, k);
        EXPECT_EQ(filter->childData(FrequencyTag, 0), stored(filter, FrequencyTag, iirs[k]->freq()));
        EXPECT_EQ(filter->childData(FilterTypeTag, 0), stored(filter, FilterTypeTag, static_cast<int>(iirs[k]->filterType())));
    }
    const Zan::TreeItem *lastEq = output->child(EqTag, 2);
    EXPECT_EQ(lastEq->childData(FrequencyTag, 0), stored(lastEq, FrequencyTag, 2000.0));
    EXPECT_TRUE(coefficients(output->child(FirTag, 0)).isEmpty());
    EXPECT_EQ(output->childData(GainTag, 0), gainBefore);
    EXPECT_EQ(output->childData(PhaseInversionTag, 0), inversionBefore);
}

TEST(DefaultInputWriter, HardwareInputsOutputsAndInputFirPerFamily)
{
    struct Case {
        const char *name;
        Zan::PresetTypeId type;
        int hardwareInputs;
        int hardwareOutputs;
    };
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
        const int expectedTypes[] = {2, 1, 0}; // Dante, AES/EBU, analog
        for (int i = 0; i < c.hardwareInputs; ++i) {
            const Zan::TIAddr input = device.child(XHardwareInputTag, i);
            EXPECT_EQ(preset->readValue(input.child(ActiveTag)), QVariant(true));
            EXPECT_EQ(preset->readValue(input.child(VykInputTypeTag)).toInt(), expectedTypes[i]);
        }
        const FloatVector fir = coefficients(preset->itemForAddress(device.child(InputTag).child(FirTag)));
        ASSERT_EQ(fir.size(), 1024);
        EXPECT_EQ(fir.back(), 1.0f); // the pass-through's only tap, stored last tap first
        EXPECT_EQ(std::count(fir.begin(), fir.end(), 0.0f), 1023);
    }
}

TEST(FirReset, WritesThePassThroughAtTheAddressOnly)
{
    const auto preset = emptyPreset(VykType);
    const Zan::TIAddr outputFir = Zan::outputItemAddress(0).child(FirTag);
    const Zan::TIAddr inputFir = Zan::TIAddr{DeviceTag}.child(InputTag).child(FirTag);
    preset->itemForAddress(outputFir)->setData(Zan::variantFromFloatVector({0.5f, -0.5f}));
    preset->itemForAddress(inputFir)->setData(Zan::variantFromFloatVector({0.25f}));

    Qel::Kep::resetFirFilter(preset.get(), outputFir);
    const FloatVector fir = coefficients(preset->itemForAddress(outputFir));
    ASSERT_EQ(fir.size(), 1024);
    EXPECT_EQ(fir.back(), 1.0f);
    EXPECT_EQ(coefficients(preset->itemForAddress(inputFir)), FloatVector({0.25f}));

    EXPECT_THROW(Qel::Kep::resetFirFilter(preset.get(), Zan::outputItemAddress(7).child(FirTag)),
                 Zan::ChildNotFoundError);
}

class BeamFilterWriter : public ::testing::Test
{
protected:
    BeamFilterWriter() : array(BeamTest::buildArray({BeamTest::Kind::Beam, BeamTest::Kind::Beam}, [](int i) { return 0.2 * i; })) {}

    // A clean stack the outputs carry as it is: FIR, 0 dB, whole-sample delay, normal polarity.
    static std::shared_ptr<ChannelFilterStack> cleanStack(bool withFir = true)
    {
        auto stack = std::make_shared<ChannelFilterStack>(Grid);
        if (withFir)
            stack->setFirFilter(Zan::FirFilter::fromFirCoeffs({1.0f, 0.5f}, Grid, Zan::FirFilter::LinearPhase));
        stack->setDelay(5.0 / 48000.0);
        return stack;
    }

    std::unique_ptr<Qel::BeamsteeringArray> array;
};

// The second output gets a stack with -6 dB and a delay of 10.4 samples: its FIR must carry the gain
// and the 0.4 samples, "delay" the whole 10. tests/data/speakers/check_firized_beam_fir.py checks the
// committed coefficients with numpy.
TEST_F(BeamFilterWriter, StacksTheOutputsCannotCarryAreWrittenInFirForm)
{
    auto shifted = std::make_shared<ChannelFilterStack>(Grid);
    shifted->setFirFilter(Zan::FirFilter::buildBypass(512, Grid));
    shifted->setGainInternal(-6.0);
    shifted->setDelay(10.4 / 48000.0);
    array->replaceFilters(Qel::Mom::ConstStackVector{cleanStack(), shifted});

    const auto preset = emptyPreset(VykType);
    preset->setNChildren(Zan::TIAddr{DeviceTag}, OutputTag, 2);
    LogCapture log;
    Qel::Kep::saveBeamFiltersToPreset(array.get(), preset.get());

    const Zan::TreeItem *clean = preset->itemForAddress(Zan::outputItemAddress(0));
    EXPECT_EQ(coefficients(clean->child(FirTag, 0)), FloatVector({0.5f, 1.0f}));
    EXPECT_EQ(clean->childData(DelayTag, 0), QVariant(5));

    const Zan::TreeItem *firized = preset->itemForAddress(Zan::outputItemAddress(1));
    EXPECT_EQ(firized->childData(DelayTag, 0), QVariant(10));
    const FloatVector fir = coefficients(firized->child(FirTag, 0));
    const QList<QByteArray> lines = TestData::read("speakers/firized_beam_fir.txt").trimmed().split('\n');
    ASSERT_EQ(fir.size(), 512);
    ASSERT_EQ(lines.size(), 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR(fir[i], lines[i].toDouble(), 1e-6) << i;

    EXPECT_TRUE(log.has(QtDebugMsg, {"Transferring", "2", "FIRs..."})) << qPrintable(log.text());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"output CFS has a non-zero gain (-6 dB) defined (not supported)"}))
        << qPrintable(log.text());
    EXPECT_TRUE(log.has(QtWarningMsg, {"output CFS has subsample delay:", "10.4"})) << qPrintable(log.text());
    EXPECT_EQ(log.messages({QtCriticalMsg, QtWarningMsg}).size(), 2);
}

TEST_F(BeamFilterWriter, EachFindingIsLoggedAndFolded)
{
    struct Case {
        const char *name;
        QtMsgType type;
        const char *message;
        bool withFir;
        std::function<void(ChannelFilterStack &)> spoil;
    };
    const Case cases[] = {
        {"no FIR", QtCriticalMsg, "output CFS doesn't have FIR defined", false, [](ChannelFilterStack &) {}},
        {"inverted", QtCriticalMsg, "output CFS is phase inverted (not supported)", true,
         [](ChannelFilterStack &s) { s.setInverted(true); }},
        {"gain", QtCriticalMsg, "output CFS has a non-zero gain (", true,
         [](ChannelFilterStack &s) { s.setGainInternal(0.06); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto spoilt = cleanStack(c.withFir);
        c.spoil(*spoilt);
        array->replaceFilters(Qel::Mom::ConstStackVector{cleanStack(), spoilt});
        const auto preset = emptyPreset(VykType);
        preset->setNChildren(Zan::TIAddr{DeviceTag}, OutputTag, 2);
        LogCapture log;
        Qel::Kep::saveBeamFiltersToPreset(array.get(), preset.get());
        EXPECT_TRUE(log.has(c.type, {c.message})) << qPrintable(log.text());
        const Zan::TreeItem *output = preset->itemForAddress(Zan::outputItemAddress(1));
        EXPECT_EQ(coefficients(output->child(FirTag, 0)).size(), 512); // the FIR form, not the bare stack
        EXPECT_EQ(output->childData(DelayTag, 0), QVariant(5));
    }

    // A gain within 0.05 dB passes as it is.
    auto nearlyClean = cleanStack();
    nearlyClean->setGainInternal(0.04);
    array->replaceFilters(Qel::Mom::ConstStackVector{cleanStack(), nearlyClean});
    const auto preset = emptyPreset(VykType);
    preset->setNChildren(Zan::TIAddr{DeviceTag}, OutputTag, 2);
    LogCapture log;
    Qel::Kep::saveBeamFiltersToPreset(array.get(), preset.get());
    EXPECT_TRUE(log.messages({QtCriticalMsg, QtWarningMsg}).isEmpty()) << qPrintable(log.text());
    EXPECT_EQ(coefficients(preset->itemForAddress(Zan::outputItemAddress(1))->child(FirTag, 0)).size(), 2);
}

TEST_F(BeamFilterWriter, MissingOutputThrows)
{
    array->replaceFilters(Qel::Mom::ConstStackVector{cleanStack(), cleanStack()});
    const auto preset = emptyPreset(VykType);
    preset->setNChildren(Zan::TIAddr{DeviceTag}, OutputTag, 1);
    EXPECT_THROW(Qel::Kep::saveBeamFiltersToPreset(array.get(), preset.get()), Zan::ChildNotFoundError);
}

} // namespace
