/*
 * Checks how saveBeamFiltersToPreset puts the filter stacks of a beam array into the outputs of a
 * preset. A stack that an output can carry is written as its FIR and a whole-sample delay; for one
 * with gain, inversion, a fractional delay or no FIR the finding is logged and a 512-tap FIR is
 * written in its place. Each test installs its stacks with replaceFilters, gives the preset its
 * outputs and then saves, with stack i going to output i.
 */
#include "qel/speakers/presetwriters.h"

#include "codedarray.h"
#include "qel/beam/channelfilterstack.h"
#include "support/logcapture.h"
#include "support/testdata.h"
#include "support/testrepository.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/common/exception.h"
#include "zan/filters/firfilter.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treetags.h"
#include "zan/response/samplingmetadata.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Zan::Tags;
using Qel::ChannelFilterStack;

// The beam filters written into preset outputs (the writer lives with the speaker library).
namespace {

constexpr Zan::PresetTypeId VykType = 250;
const Zan::SamplingMetaData Grid = Zan::StandardGrid;

FloatVector coefficients(const Zan::TreeItem *item)
{
    return Zan::variantToFloatVector(item->data());
}

class BeamFilterWriter : public ::testing::Test
{
protected:
    // Two beam elements, so the tests pass two stacks and the writer needs two outputs.
    BeamFilterWriter() : array(BeamTest::buildArray({BeamTest::Kind::Beam, BeamTest::Kind::Beam}, [](int i) { return 0.2 * i; })) {}

    // A clean stack the outputs carry as it is: FIR, 0 dB, whole-sample delay, normal polarity.
    static std::shared_ptr<ChannelFilterStack> cleanStack(bool withFir = true)
    {
        auto stack = std::make_shared<ChannelFilterStack>(Grid);
        if (withFir)
            stack->setFirFilter(Zan::FirFilter::fromFirCoeffs({1.0f, 0.5f}, Grid, Zan::FirFilter::LinearPhase));
        // 5 / 48000 s is 5 samples at 48 kHz, the number the tests expect under DelayTag.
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
    // With a bypass as its FIR, the coefficients written for this stack come from the gain and the
    // delay alone.
    shifted->setFirFilter(Zan::FirFilter::buildBypass(512, Grid));
    shifted->setGainInternal(-6.0);
    shifted->setDelay(10.4 / 48000.0);
    array->replaceFilters(Qel::Mom::ConstStackVector{cleanStack(), shifted});

    const auto preset = emptyPreset(VykType);
    // The outputs must exist before saving; the writer doesn't add them, as MissingOutputThrows
    // shows.
    preset->setNChildren(Zan::TIAddr{DeviceTag}, OutputTag, 2);
    LogCapture log;
    Qel::Kep::saveBeamFiltersToPreset(array.get(), preset.get());

    const Zan::TreeItem *clean = preset->itemForAddress(Zan::outputItemAddress(0));
    // The two coefficients 1.0, 0.5 arrive in reverse order, so the preset keeps the last tap
    // first.
    EXPECT_EQ(coefficients(clean->child(FirTag, 0)), FloatVector({0.5f, 1.0f}));
    EXPECT_EQ(clean->childData(DelayTag, 0), QVariant(5));

    const Zan::TreeItem *firized = preset->itemForAddress(Zan::outputItemAddress(1));
    // 10.4 samples split into 10 here and 0.4 inside the FIR. Rounding up would need a negative
    // remainder.
    EXPECT_EQ(firized->childData(DelayTag, 0), QVariant(10));
    const FloatVector fir = coefficients(firized->child(FirTag, 0));
    const QList<QByteArray> lines = TestData::read("speakers/firized_beam_fir.txt").trimmed().split('\n');
    // Both sizes are fatal checks, since the loop below indexes the two lists without bounds of
    // its own.
    ASSERT_EQ(fir.size(), 512);
    ASSERT_EQ(lines.size(), 512);
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR(fir[i], lines[i].toDouble(), 1e-6) << i;

    EXPECT_TRUE(log.has(QtDebugMsg, {"Transferring", "2", "FIRs..."})) << qPrintable(log.text());
    EXPECT_TRUE(log.has(QtCriticalMsg, {"output CFS has a non-zero gain (-6 dB) defined (not supported)"}))
        << qPrintable(log.text());
    EXPECT_TRUE(log.has(QtWarningMsg, {"output CFS has subsample delay:", "10.4"})) << qPrintable(log.text());
    // Exactly the two findings above, so the clean first stack causes none and the second is not
    // reported for its FIR or polarity.
    EXPECT_EQ(log.messages({QtCriticalMsg, QtWarningMsg}).size(), 2);
}

TEST_F(BeamFilterWriter, EachFindingIsLoggedAndFolded)
{
    // A stack with a single defect and the message it must cause. spoil changes a clean stack
    // after it is built; withFir covers the defect that consists in leaving something out.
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
        // The spoilt stack takes the second place, so the checks below look at output 1.
        array->replaceFilters(Qel::Mom::ConstStackVector{cleanStack(), spoilt});
        const auto preset = emptyPreset(VykType);
        preset->setNChildren(Zan::TIAddr{DeviceTag}, OutputTag, 2);
        // Made anew for each case, so a message from an earlier one can't satisfy the check.
        LogCapture log;
        Qel::Kep::saveBeamFiltersToPreset(array.get(), preset.get());
        EXPECT_TRUE(log.has(c.type, {c.message})) << qPrintable(log.text());
        const Zan::TreeItem *output = preset->itemForAddress(Zan::outputItemAddress(1));
        EXPECT_EQ(coefficients(output->child(FirTag, 0)).size(), 512); // the FIR form, not the bare stack
        // The 5 whole samples stay in the delay item even when the rest is folded into the FIR.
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
    // Two taps, not 512: the stack was written directly, and the 0.04 dB are dropped without a
    // message.
    EXPECT_EQ(coefficients(preset->itemForAddress(Zan::outputItemAddress(1))->child(FirTag, 0)).size(), 2);
}

TEST_F(BeamFilterWriter, MissingOutputThrows)
{
    // Both stacks are clean, so the missing second output is the only reason left to throw.
    array->replaceFilters(Qel::Mom::ConstStackVector{cleanStack(), cleanStack()});
    const auto preset = emptyPreset(VykType);
    preset->setNChildren(Zan::TIAddr{DeviceTag}, OutputTag, 1);
    EXPECT_THROW(Qel::Kep::saveBeamFiltersToPreset(array.get(), preset.get()), Zan::ChildNotFoundError);
}

} // namespace
