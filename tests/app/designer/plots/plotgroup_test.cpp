// The plot group over a scripted curve source: which curves are offered and checked, when it is busy,
// and how results reach the plots.

#include "../document/documentfixture.h"
#include "support/app/scriptedcurvesource.h"

#include "app/designer/plots/eqplot.h"
#include "app/designer/plots/extracurvepicker.h"
#include "app/designer/plots/fircoeffplot.h"
#include "app/designer/plots/phaseplot.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/plots/plotgroupcontrol.h"
#include "app/designer/plots/selectedinputsource.h"
#include "zan/binary/mappertreehelpers.h"
#include "zangui/widgets/extendedbusyanimation.h"
#include "zan/preset/treetags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

namespace {

using Id = Qel::FullCurveId;

// The channel counts inputs from 0, so in(Qel::Net, 0) is the Total of the first input.
Id in(int kind, int channel) { return {kind, Qel::InputSide, channel}; }
// The channel counts outputs from 0, while the list's texts count from 1: out(Qel::Fir, 0) belongs
// to the header "Out 1".
Id out(int kind, int channel) { return {kind, Qel::OutputSide, channel}; }

// Stands in for the window's selected input. A test writes the field directly and no signal goes
// out, so it has to call checkUpdateInputSelector() for the group to look again.
struct FixedSelection : SelectedInputSource
{
    int currentlySelectedInput() const override { return input; }
    // -1 means that no input is selected, which is the state each test starts with.
    int input = -1;
};

// Keeps the order and the repeats of the list, so a comparison with it checks where each curve
// stands as well as that it is offered.
QStringList texts(const QList<QCheckBox *> &boxes)
{
    QStringList result;
    for (const QCheckBox *box : boxes)
        result << box->text();
    return result;
}

// Searches by the id stored on the box, because the texts repeat: "Total" stands once for the
// input and once for each output. A null result means that the curve is not offered. Callers that
// use the result at once rely on the curve being in the list, and they ask again after a change of
// input instead of keeping the pointer.
QCheckBox *boxFor(const PlotGroupControl *control, const Id &id)
{
    for (QCheckBox *box : control->checkBoxes()) {
        if (box->property("curveId").value<Id>() == id)
            return box;
    }
    return nullptr;
}

} // namespace

// The source is set up here, but the group is not: each test first brings the source into the
// state it needs and then calls make(), so that the group's first display already sees that state.
class PlotGroupTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        // Has to come first, since the lines below write into the document that the base fixture
        // provides.
        DocumentTest::SetUp();
        // Two inputs of different types, so that the input selector has two rows.
        working()->setNChildren(Zan::TIAddr::fromString(QStringLiteral("/device")), Zan::InputTag, 2);
        working()->writeValue(Zan::inputItemAddress(0).child(Zan::InputTypeTag), Zan::InputAnalog1, false);
        working()->writeValue(Zan::inputItemAddress(1).child(Zan::InputTypeTag), Zan::InputAes1, false);
        source = std::make_unique<ScriptedCurveSource>(working());
        // Fills the set of known curves, from which a test can take one out again before it makes
        // the group.
        source->knowAll();
        // Input 0 feeds both outputs, input 1 feeds output 1 alone. The list therefore has two
        // output headers at first, and one after a switch to input 1.
        source->routing = {{0, {0, 1}}, {1, {1}}};
    }
    void TearDown() override
    {
        // The group holds plain pointers to the source and the database, so it goes first. Both
        // are released here and not left to the member destructors, which run after the base has
        // already torn down the document.
        group.reset();
        source.reset();
        DocumentTest::TearDown();
    }
    // Builds the group over the source as it is at this moment. A group left from an earlier call
    // would still be alive while the new one is constructed, so a test that makes several resets
    // the old one first.
    PlotGroup *make()
    {
        group = std::make_unique<PlotGroup>(source.get(), db.get(), &selection);
        return group.get();
    }

    std::unique_ptr<ScriptedCurveSource> source;
    FixedSelection selection;
    std::unique_ptr<PlotGroup> group;
};

TEST_F(PlotGroupTest, FirstDisplayChecksAndDrawsOnlyTheInputsTotal)
{
    // With every curve complete before the group exists, nothing has to be requested. That is why
    // the group is enabled at once and the list of recomputed curves stays empty.
    source->completeEverything();
    make();
    EXPECT_EQ(group->shownCurves(), QSet<Id>{in(Qel::Net, 0)});
    EXPECT_EQ(texts(group->control()->checkBoxes()),
              (QStringList{"Total", "Room EQ", "Master EQ", "Total (w/o EQ)",                         // input
                           "Total", "Total Filter", "FIR + Delay", "IIR + Ch. EQ", "Measurement",      // output 0
                           "Total", "Total Filter", "FIR + Delay", "IIR + Ch. EQ", "Measurement"}));   // output 1
    EXPECT_TRUE(group->eqPlot()->mainCurve(in(Qel::Net, 0))->isVisible());
    // Checks the samples besides the visibility, so that a curve which is switched on but has no
    // points does not pass.
    EXPECT_GT(group->eqPlot()->mainCurve(in(Qel::Net, 0))->dataSize(), 0u);
    EXPECT_FALSE(group->eqPlot()->mainCurve(out(Qel::Net, 0))->isVisible());
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(source->recomputed.isEmpty());
}

// Without speaker data (a fresh project, no output with a stored measurement) the list leaves out the
// Total that first display checks, and the plots draw nothing the list does not name: once a white
// Total over the flat stand-ins was drawn, named nowhere and not to be unchecked. The measurements
// bring it into the list, checked, and onto the plots; without them it leaves both again.
TEST_F(PlotGroupTest, TheTotalComesAndGoesWithTheSpeakerData)
{
    source->completeEverything();
    // Set before make() and without a signal: the first step checks what a new group makes of
    // missing speaker data, the later two what it does on the change signal.
    source->speakerDataValid = false;
    make();
    const Id total = in(Qel::Net, 0);
    // The two columns agree in each step, because the Total is drawn exactly when the speaker data
    // is there. The last step returns to the first state to show that nothing of the Total stays
    // behind.
    const struct
    {
        bool speakers;
        bool drawn;
    } steps[] = {{false, false}, {true, true}, {false, false}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.speakers);
        // The first step finds the flag as it already is and sends nothing. In the other two the
        // signal has to follow the assignment, since writing the field alone tells the group
        // nothing.
        if (source->speakerDataValid != step.speakers) {
            source->speakerDataValid = step.speakers;
            emit source->speakerDataValidityChanged();
        }
        EXPECT_EQ(boxFor(group->control(), total) != nullptr, step.drawn) << "offered";
        EXPECT_EQ(group->shownCurves().contains(total), step.drawn);
        EXPECT_EQ(group->eqPlot()->mainCurve(total)->isVisible(), step.drawn);
        // The checked set and the shown set differ here: the checked one keeps an id that has no
        // box at the moment, and this lets the Total come back checked in the second step.
        EXPECT_TRUE(group->control()->checkedCurves().contains(total)) << "the check is kept";
    }
    EXPECT_TRUE(group->isEnabled());
}

TEST_F(PlotGroupTest, CurveListFollowsSpeakerDataAndEqs)
{
    struct Case
    {
        bool speakers;
        bool eqs;
        QStringList input;
        QStringList perOutput;
    };
    // Total and Measurement need speaker data, Total Filter and the EQ curves need EQs, and "Total
    // (w/o EQ)" needs both. "FIR + Delay" needs neither, so it is what remains in the last case.
    const Case cases[] = {
        {true, true, {"Total", "Room EQ", "Master EQ", "Total (w/o EQ)"},
         {"Total", "Total Filter", "FIR + Delay", "IIR + Ch. EQ", "Measurement"}},
        {false, true, {"Room EQ", "Master EQ"}, {"Total Filter", "FIR + Delay", "IIR + Ch. EQ"}},
        {true, false, {"Total"}, {"Total", "FIR + Delay", "Measurement"}},
        {false, false, {}, {"FIR + Delay"}},
    };
    for (const Case &c : cases) {
        // Both flags are set before make(), so each case looks at a newly built list and not at an
        // update of the previous one.
        source->speakerDataValid = c.speakers;
        source->eqs = c.eqs;
        make();
        QStringList expected = c.input;
        // Added twice because input 0 feeds two outputs, and both offer the same curves. In the
        // first case this gives 4 + 5 + 5 = 14 boxes.
        expected << c.perOutput << c.perOutput;
        EXPECT_EQ(texts(group->control()->checkBoxes()), expected) << c.speakers << c.eqs;
        // The headers do not depend on the flags: both outputs keep theirs even when a single
        // curve is left under each.
        EXPECT_EQ(group->control()->headerLabels().size(), 2);
        group.reset();
    }
}

TEST_F(PlotGroupTest, CheckedInputCurvesFollowToTheNextInputAndUnfedOutputsDrop)
{
    source->completeEverything();
    make();
    PlotGroupControl *control = group->control();
    // Together with the Total of input 0, checked by the first display, four curves are now
    // checked: two of the input and one of each output.
    boxFor(control, in(Qel::RoomEq, 0))->setChecked(true);
    boxFor(control, out(Qel::Measurement, 0))->setChecked(true);
    boxFor(control, out(Qel::Fir, 1))->setChecked(true);
    // The input's curves move from channel 0 to channel 1. Output curves keep their channel, and
    // stay checked if the new input feeds that output: the FIR of output 1 stays, the measurement
    // of output 0 goes.
    control->inputSelector()->setCurrentIndex(1);
    EXPECT_EQ(control->checkedCurves(),
              (QSet<Id>{in(Qel::RoomEq, 1), in(Qel::Net, 1), out(Qel::Fir, 1)}))
        << "output 0 is not fed by input 1";
    EXPECT_TRUE(boxFor(control, in(Qel::RoomEq, 1))->isChecked());
    EXPECT_EQ(group->shownCurves(), control->checkedCurves());
    EXPECT_EQ(control->headerLabels().size(), 1);
}

TEST_F(PlotGroupTest, ToggleEmitsOnceAndSettingTheSetEmitsOnce)
{
    source->completeEverything();
    make();
    // Created after make(), so that signals sent while the group is built are not counted.
    QSignalSpy state(group->control(), &PlotGroupControl::stateChanged);
    boxFor(group->control(), out(Qel::Fir, 0))->setChecked(true);
    EXPECT_EQ(state.count(), 1);
    // Changes three boxes at once: the Total goes off, the FIR of output 1 and the master EQ go
    // on, while the FIR of output 0 stays as it was. Listeners still get one signal for the whole
    // set, not one for each box.
    group->control()->setCheckedCurves({out(Qel::Fir, 0), out(Qel::Fir, 1), in(Qel::MasterEq, 0)});
    EXPECT_EQ(state.count(), 2);
    EXPECT_TRUE(boxFor(group->control(), out(Qel::Fir, 1))->isChecked());
    EXPECT_FALSE(boxFor(group->control(), in(Qel::Net, 0))->isChecked());
}

TEST_F(PlotGroupTest, BusyUntilTheLastShownCurveCompletes)
{
    make();
    // Compared as a set, so neither the order of the requests nor a repeated one matters here.
    // What counts is that no hidden curve was asked for.
    EXPECT_EQ(QSet<Id>(source->recomputed.cbegin(), source->recomputed.cend()), QSet<Id>{in(Qel::Net, 0)});
    EXPECT_FALSE(group->isEnabled());
    // The group is never shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() tells whether the overlay would appear together with the group.
    EXPECT_TRUE(group->busyOverlay()->isVisibleTo(group.get()));

    QSignalSpy completed(group.get(), &PlotGroup::curveComputationCompleted);
    // Adds a second incomplete curve while the first is still awaited, so the group now has to
    // wait for both.
    group->control()->setCheckedCurves({in(Qel::Net, 0), out(Qel::Fir, 0)});
    source->complete(in(Qel::Net, 0));
    EXPECT_FALSE(group->isEnabled()) << "FIR + Delay of output 0 is still missing";
    EXPECT_EQ(completed.count(), 0);
    source->complete(out(Qel::Fir, 0));
    EXPECT_TRUE(group->isEnabled());
    EXPECT_FALSE(group->isBusy());
    EXPECT_FALSE(group->busyOverlay()->isVisibleTo(group.get()));
    // A lower bound: the test asks that completion is reported, not how often. The zero above
    // already shows that it does not come too early.
    EXPECT_GE(completed.count(), 1);
    EXPECT_TRUE(group->allCurvesComplete());
}

TEST_F(PlotGroupTest, AHiddenInvalidatedCurveIsLeftAlone)
{
    source->completeEverything();
    make();
    // This output Total is offered but not checked, so losing its result neither starts a
    // computation nor makes the group busy.
    source->invalidate(out(Qel::Net, 1));
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(source->recomputed.isEmpty());

    source->invalidate(in(Qel::Net, 0));
    // Compared as a list, so a second request for the same curve would fail. It also shows that
    // the hidden curve above is not caught up on here.
    EXPECT_EQ(source->recomputed, QList<Id>{in(Qel::Net, 0)});
    EXPECT_FALSE(group->isEnabled());
}

// The simulation never computes a curve it has no calculator for: waiting for one would leave the
// group disabled for good.
TEST_F(PlotGroupTest, ACurveTheSimulationDoesNotKnowIsNotWaitedFor)
{
    // Taken out before the group is made, so the group never sees the curve as known.
    source->known.remove(out(Qel::Measurement, 1));
    make();
    // The unknown curve is checked like any other. The group must not request it, and completing
    // the input's Total alone has to end the wait.
    group->control()->setCheckedCurves({in(Qel::Net, 0), out(Qel::Measurement, 1)});
    EXPECT_FALSE(source->recomputed.contains(out(Qel::Measurement, 1)));
    source->complete(in(Qel::Net, 0));
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(group->allCurvesComplete());
}

TEST_F(PlotGroupTest, FirTapsStartAtThePreFirDelay)
{
    const Zan::SamplingMetaData grid(48000, 8193);
    std::vector<float> taps(512, 0.0f);
    // A single tap that is not zero, away from both ends: a curve shifted by one sample would fail
    // the check of sample 10 below.
    taps[10] = 1.0f;
    source->firs.insert(out(Qel::Fir, 0), Zan::FirFilter::fromFirCoeffs(taps, grid, Zan::FirFilter::MinimumPhase));
    Zan::DelayTime delay;
    // Given in seconds while the plot's axis is in milliseconds, so the first tap has to lie at
    // 2.0.
    delay.seconds = 0.002;
    source->preFirDelays.insert(0, delay);
    source->completeEverything();
    make();
    group->control()->setCheckedCurves({out(Qel::Fir, 0)});
    const QwtPlotCurve *curve = group->firCoeffPlot()->mainCurve(out(Qel::Fir, 0));
    ASSERT_EQ(curve->dataSize(), 512u);
    EXPECT_DOUBLE_EQ(curve->sample(0).x(), 2.0);
    // At 48 kHz the taps are 1/48 ms apart, so tap k lies at 2 + k/48 ms and the last one, 511, at
    // about 12.65 ms. The tolerance allows for the rounding in the subtraction.
    EXPECT_NEAR(curve->sample(1).x() - curve->sample(0).x(), 1.0 / 48, 1e-12);
    EXPECT_NEAR(curve->sample(511).x(), 2.0 + 511.0 / 48, 1e-9);
    EXPECT_DOUBLE_EQ(curve->sample(10).y(), 1.0);
    EXPECT_TRUE(curve->isVisible());
}

// The simulation hands out no FIR when its design failed: the taps plot is left empty, nothing crashes.
TEST_F(PlotGroupTest, AFirCurveWithoutAFirShowsNoTaps)
{
    // The curve counts as complete although no FIR was put into the source. The group therefore
    // draws the response and does not go on waiting for taps.
    source->completeEverything();
    make();
    group->control()->setCheckedCurves({out(Qel::Fir, 0)});
    EXPECT_FALSE(group->firCoeffPlot()->mainCurve(out(Qel::Fir, 0))->isVisible());
    EXPECT_TRUE(group->eqPlot()->mainCurve(out(Qel::Fir, 0))->isVisible()) << "its response is still drawn";
    EXPECT_TRUE(group->isEnabled());
}

TEST_F(PlotGroupTest, FrequencyRangeFollowsTheSampleRate)
{
    source->completeEverything();
    source->samplerateHz = 96000;
    make();
    // Entry 1 ends the axis at half the sample rate: 96000 Hz gives 48000, and 44100 Hz gives
    // 22050 further down.
    group->control()->rangeSelector()->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(group->eqPlot()->axisScaleDiv(QwtPlot::xBottom).upperBound(), 48000);
    EXPECT_DOUBLE_EQ(group->phasePlot()->axisScaleDiv(QwtPlot::xBottom).upperBound(), 48000);
    source->samplerateHz = 44100;
    // The field does not announce its change, so the signal is sent by hand. The axis has to
    // follow without another choice in the selector.
    emit source->samplerateChanged();
    EXPECT_DOUBLE_EQ(group->eqPlot()->axisScaleDiv(QwtPlot::xBottom).upperBound(), 22050);
    // Entry 0 is a fixed range up to 20000 Hz, whatever the sample rate is.
    group->control()->rangeSelector()->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(group->eqPlot()->axisScaleDiv(QwtPlot::xBottom).upperBound(), 20000);
}

TEST_F(PlotGroupTest, MutedOutputsHeaderSaysSo)
{
    source->completeEverything();
    // An output index counted from 0, so the header concerned is the second one, which reads "Out
    // 2".
    source->muted = {1};
    make();
    const QList<QLabel *> headers = group->control()->headerLabels();
    ASSERT_EQ(headers.size(), 2);
    EXPECT_TRUE(headers.at(1)->text().contains(QStringLiteral("://resources/mono/speakermute32.png")));
    EXPECT_TRUE(headers.at(1)->property("mutedOutput").toBool()) << "the style's colour of a muted output";
    EXPECT_EQ(headers.at(1)->toolTip(), QStringLiteral("Out 2 is muted"));
    EXPECT_TRUE(headers.at(0)->text().contains(QStringLiteral("://resources/mono/speaker32.png")));
    EXPECT_EQ(headers.at(0)->toolTip(), QStringLiteral("Select curves to be shown for Out 1"));
    EXPECT_TRUE(headers.at(0)->styleSheet().isEmpty()) << "the style's text colour, readable on the dark panel";
    EXPECT_FALSE(headers.at(0)->property("mutedOutput").toBool());
}

TEST_F(PlotGroupTest, FollowButtonTakesTheWindowsInput)
{
    source->completeEverything();
    make();
    // The window's input changes before following is switched on. The call below must then leave
    // the group on input 0.
    selection.input = 1;
    group->checkUpdateInputSelector();
    EXPECT_EQ(group->control()->currentInput(), 0) << "not following yet";
    // Checking the button takes over the input at once, without another call of
    // checkUpdateInputSelector().
    group->control()->followButton()->setChecked(true);
    EXPECT_EQ(group->control()->currentInput(), 1);
    selection.input = -1;
    group->checkUpdateInputSelector();
    EXPECT_EQ(group->control()->currentInput(), 1) << "no selected input keeps the current one";
}
