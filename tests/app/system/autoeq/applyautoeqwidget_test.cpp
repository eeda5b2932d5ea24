// The apply page over a scenario of its own: the first choice by the problem speakers, the number of
// EQs the channels offer, what accepting writes into channels and the virtual matrix, and a search
// that cannot run.

#include "app/system/autoeq/applyautoeqchannelmodels.h"
#include "app/system/autoeq/applyautoeqwidget.h"

#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"

#include "applyautoeqfixture.h"
#include "support/waitfor.h"

#include "zan/filters/firfilter.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treetags.h"

#include <qwt_plot_curve.h>
#include <qwt_text.h>

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Runs the apply page on the scenario of the fixture, without showing a window. A test picks a
// subsystem with use(), hands it to the page with setAutoEq(), fills the scratch preset that holds
// the working EQs, and reads the device presets or the virtual matrix after accept(). Controls are
// reached by object name, as a user would operate them. The second group of tests adds a model
// curve, delivered by hand through the held source, because FIR design and the EQ search depend on
// it.
const Zan::TIAddr ScratchInput{Zan::DeviceTag, Zan::InputTag, 0};

class ApplyAutoEqWidgetTest : public ApplyAutoEqScenarioTest
{
protected:
    void SetUp() override
    {
        ApplyAutoEqScenarioTest::SetUp();
        // Comes after the base SetUp, which creates the models and the connected-devices model
        // passed in here.
        widget = std::make_unique<ApplyAutoEqWidget>(&manager(), connected.get());
    }
    void TearDown() override
    {
        // The page goes first: it was given a plain pointer to the connected-devices model, which
        // the base TearDown destroys.
        widget.reset();
        ApplyAutoEqScenarioTest::TearDown();
    }

    // Yields null when no child has both this type and this object name, so renaming a control in
    // the page breaks the tests that use it.
    template <class T>
    T *child(const char *name) const
    {
        return widget->findChild<T *>(QLatin1String(name));
    }
    // n bands on the scratch input, band i at 200 (i + 1) Hz with gain i + 1 dB.
    void fillScratch(int n)
    {
        // Frequency and gain differ from band to band, so a band written to the wrong place shows
        // in a comparison: band 0 is 200 Hz at 1 dB, band 7 is 1600 Hz at 8 dB.
        Zan::TreeItem *input = widget->scratchPreset()->itemForAddress(ScratchInput);
        input->resizeChildArray(QStringLiteral("eq"), n);
        for (int i = 0; i < n; ++i)
            Zan::writeBiquadParamExtToItem({Zan::BiquadParam{200.0 * (i + 1), Zan::EqBell, 2.0, double(i + 1)}, true},
                                           input->child(Zan::EqTag, i));
    }
    // Pairs of parameters and active flag, read afresh from the device preset on each call, so
    // results taken before and after accept() can be compared.
    QVector<Zan::BiquadParamExt> bands(const Qel::DeviceObject *d, int input) const
    {
        return Zan::toBiquadParamExts(d->preset()->itemForAddress(Zan::inputItemAddress(input)));
    }
    Qel::DeviceObject *jov() const { return device(scenario.filled().jovAmp); }
    Qel::DeviceObject *beam() const { return device(scenario.filled().beamArray); }

    std::unique_ptr<ApplyAutoEqWidget> widget;
};

TEST_F(ApplyAutoEqWidgetTest, TheFirstChoiceFollowsTheProblemSpeakers)
{
    // The three channels of BeamAndJov are the beam's input 0 and the Jov's inputs 0 and 1. With
    // BeamAndVm only the beam has a channel to offer, and the other speaker is reported as a
    // problem.
    const struct
    {
        Subsystem subsystem;
        int choice;
        int channels;
        bool problems; // the label under the associated list shows
    } cases[] = {
        {BeamOnly, ApplyAutoEqWidget::InputFirs, 1, false},
        {BeamAndJov, ApplyAutoEqWidget::ConnectedDsps, 3, false},
        {BeamAndVm, ApplyAutoEqWidget::VirtualMatrix, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.subsystem));
        widget->setAutoEq(use(c.subsystem));
        EXPECT_EQ(widget->currentApplyToChoice(), c.choice);
        ASSERT_TRUE(widget->associatedModel());
        EXPECT_EQ(widget->associatedModel()->channels().size(), c.channels);
        EXPECT_EQ(widget->associatedModel()->rowCount(), c.channels);
        EXPECT_EQ(widget->associatedModel()->problemSpeakers().isEmpty(), !c.problems);
    }
    // The speaker fed from the virtual matrix is a problem speaker in both modes; named in either text.
    QLabel *label = child<QLabel>("associatedChannelsLabel");
    // Relies on BeamAndVm still being set, as the last case of the loop above. The numbers are
    // selector positions, 1 for the input FIRs and 2 for the connected DSPs.
    for (const auto &[choice, text] : {std::pair{1, "The speakers \"Front Fill\" do not possess an input FIR and thus "
                                                    "cannot be EQed in this setting."},
                                       std::pair{2, "The speakers \"Front Fill\" are not completely connected to a DSP "
                                                    "and thus cannot be EQed."}}) {
        child<QComboBox>("applyToSelector")->setCurrentIndex(choice);
        EXPECT_FALSE(label->isHidden());
        EXPECT_EQ(label->text(), QLatin1String(text));
    }
    // Without a subsystem there is no associated model, so callers have to expect null.
    widget->setAutoEq(nullptr);
    EXPECT_EQ(widget->associatedModel(), nullptr);
}

// The associated channels' rows carry their LED and text as soon as the choice shows them, before the
// list is first painted: a picture that waits for the rows' texts found none to wait for and showed "B"
// of "Beam Right: ...".
TEST_F(ApplyAutoEqWidgetTest, TheAssociatedRowsHoldTheirTextsBeforeTheFirstPaint)
{
    auto *rows = child<QListView>("associatedChannelsView");
    ASSERT_TRUE(rows);
    for (Subsystem subsystem : {BeamAndJov, BeamOnly, BeamAndVm}) {
        SCOPED_TRACE(int(subsystem));
        widget->setAutoEq(use(subsystem));
        ASSERT_GT(rows->model()->rowCount(), 0);
        for (int row = 0; row < rows->model()->rowCount(); ++row) {
            const QModelIndex index = rows->model()->index(row, 0);
            // Null for a row that has no widget yet. Nothing is shown or painted between
            // setAutoEq() and this call, so a page that filled its rows on painting would fail
            // here.
            const QWidget *shown = rows->indexWidget(index);
            ASSERT_TRUE(shown) << "row " << row;
            const QLabel *text = shown->findChild<QLabel *>();
            ASSERT_TRUE(text);
            EXPECT_EQ(text->text(), index.data().toString());
        }
    }
    widget->setAutoEq(nullptr);
}

TEST_F(ApplyAutoEqWidgetTest, TheNumberOfEqsIsWhatEveryChannelOffers)
{
    widget->setAutoEq(use(BeamAndJov));
    QSpinBox *n = child<QSpinBox>("nBiquadsSpinBox");
    // The spin box maximum follows the target: the smallest count among the channels written to,
    // here the least of 8, 10 and 6, or 20 for the virtual matrix.
    QComboBox *selector = child<QComboBox>("applyToSelector");
    // The beam's input has 8, the Jov's 10 and 6.
    EXPECT_EQ(n->maximum(), JovInput1Eqs);
    selector->setCurrentIndex(ApplyAutoEqWidget::VirtualMatrix);
    EXPECT_EQ(n->maximum(), 20);
    // Only the amplifier's associated channels start selected: its inputs, not the beam's.
    selector->setCurrentIndex(ApplyAutoEqWidget::SelectedChannels);
    QListView *overview = child<QListView>("channelOverview");
    QStringList selected;
    for (const QModelIndex &index : overview->selectionModel()->selectedRows())
        selected << index.data().toString();
    selected.sort();
    EXPECT_EQ(selected.size(), 2) << selected.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(n->maximum(), JovInput1Eqs);
    overview->selectionModel()->clearSelection();
    // With no channel selected there is nothing to limit the count, and it returns to 20.
    EXPECT_EQ(n->maximum(), 20);
    EXPECT_EQ(child<QLabel>("channelSelectionLabel")->text(), QStringLiteral("No channel selected"));
    // No output of any device is offered.
    for (int row = 0; row < widget->channelFilterModel()->rowCount(); ++row)
        EXPECT_FALSE(widget->channelFilterModel()->index(row, 0).data().toString().contains(QLatin1String("Out")));
}

TEST_F(ApplyAutoEqWidgetTest, AcceptWritesWhatFitsIntoTheSelectedChannels)
{
    widget->setAutoEq(use(BeamAndJov));
    fillScratch(8);
    const auto beamBefore = bands(beam(), 0);
    child<QComboBox>("applyToSelector")->setCurrentIndex(ApplyAutoEqWidget::SelectedChannels);
    QLabel *label = child<QLabel>("channelSelectionLabel");
    EXPECT_EQ(label->text(), QStringLiteral("Some of the selected channels offer only 6 parametric EQs, but 8 are used."));
    EXPECT_TRUE(label->property("isAlert").toBool());
    // Kept to show that accepting switches the surplus bands off without touching their
    // parameters.
    const auto before0 = bands(jov(), 0);
    widget->accept();
    const auto scratch = Zan::toBiquadParamExts(widget->scratchPreset()->itemForAddress(ScratchInput));
    const auto input0 = bands(jov(), 0);
    const auto input1 = bands(jov(), 1);
    ASSERT_EQ(input0.size(), JovInput0Eqs);
    ASSERT_EQ(input1.size(), JovInput1Eqs);
    // Input 0 has room for all eight working bands, which arrive in order at positions 0 to 7.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(input0.at(i), scratch.at(i)) << i;
    // Bands 8 and 9 have no counterpart in the scratch preset: they are made inactive, but keep
    // frequency, type, Q and gain.
    for (int i = 8; i < JovInput0Eqs; ++i) {
        EXPECT_FALSE(input0.at(i).second) << i;
        EXPECT_EQ(input0.at(i).first, before0.at(i).first) << i;
    }
    // Input 1 has six bands, so it takes the first six, and the last two of the eight are not
    // written. Its band count stays as it was.
    for (int i = 0; i < JovInput1Eqs; ++i)
        EXPECT_EQ(input1.at(i), scratch.at(i)) << i;
    EXPECT_EQ(bands(beam(), 0), beamBefore); // not selected
    // The warning stays in the label; accepting does not ask, even though bands are dropped.
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(ApplyAutoEqWidgetTest, AcceptWritesTheAssociatedChannelsOrTheVirtualMatrixOutput)
{
    Qel::AutoEqObject *autoEq = use(BeamAndJov);
    widget->setAutoEq(autoEq);
    fillScratch(5);
    ASSERT_EQ(widget->currentApplyToChoice(), ApplyAutoEqWidget::ConnectedDsps);
    widget->accept();
    const auto scratch = Zan::toBiquadParamExts(widget->scratchPreset()->itemForAddress(ScratchInput));
    // Device, input and the number of bands that input owns. With five working bands, positions 0
    // to 4 are copied and the remaining ones switched off, down to a single band on input 1.
    for (const auto &[d, input, count] : {std::tuple{beam(), 0, 8}, std::tuple{jov(), 0, JovInput0Eqs},
                                          std::tuple{jov(), 1, JovInput1Eqs}}) {
        const auto written = bands(d, input);
        ASSERT_EQ(written.size(), count);
        for (int i = 0; i < count; ++i) {
            if (i < 5)
                EXPECT_EQ(written.at(i), scratch.at(i)) << i;
            else
                EXPECT_FALSE(written.at(i).second) << i;
        }
    }

    Zan::DPreset *matrix = manager().part<Qel::PresetsSystemModel>()->virtualMatrixPreset();
    ASSERT_TRUE(matrix);
    const Zan::TIAddr output = Zan::outputItemAddress(autoEq->vmOutNumber());
    // Twelve bands beforehand, so a leftover would show. Unlike a device channel, which keeps its
    // count, the matrix output must end up with exactly the five working bands.
    matrix->setNChildren(output, Zan::EqTag, 12);
    child<QComboBox>("applyToSelector")->setCurrentIndex(ApplyAutoEqWidget::VirtualMatrix);
    widget->accept();
    EXPECT_EQ(Zan::toBiquadParamExts(matrix->itemForAddress(output)), scratch);
}

// A search that cannot start (no model curve yet) ends the busy state, keeps the EQs and says so once.
TEST_F(ApplyAutoEqWidgetTest, AFailedSearchEndsTheBusyStateAndKeepsTheEqs)
{
    widget->setAutoEq(use(BeamAndJov));
    fillScratch(3);
    const auto before = Zan::toBiquadParamExts(widget->scratchPreset()->itemForAddress(ScratchInput));
    // The answer has to be set up first, because the message appears while recompute() is still
    // running.
    prompter.answer(QStringLiteral("OK"));
    widget->recompute();
    // Checked straight after the call, with no waiting: a search that cannot start must clear the
    // busy state before it returns.
    EXPECT_FALSE(widget->isComputing());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(Zan::toBiquadParamExts(widget->scratchPreset()->itemForAddress(ScratchInput)), before);
}

} // namespace

namespace {

// A model curve with a 6 dB bass lift, on the standard grid.
Qel::Kep::AutoEqCurves liftCurves()
{
    Qel::Kep::AutoEqCurves curves(Zan::StandardGrid);
    // The bins run from 0 Hz to half the sample rate inclusive, so there is one step fewer than
    // there are bins.
    const double stepHz = Zan::StandardGridSampleRateHz / 2.0 / double(Zan::StandardGridBins - 1);
    for (int i = 0; i < curves.modelCurve.size(); ++i) {
        curves.srcCurve[i] = 1.0;
        // The curves are linear magnitudes: a factor of 2 is 20 log10(2), about 6.02 dB, and 1 is
        // 0 dB.
        curves.modelCurve[i] = i * stepHz < 150.0 ? 2.0 : 1.0;
    }
    return curves;
}

class ApplyAutoEqWidgetCurveTest : public ApplyAutoEqWidgetTest
{
protected:
    // The subsystem's model curve arrives while the page shows it.
    Qel::AutoEqObject *useWithCurve(Subsystem s)
    {
        Qel::AutoEqObject *autoEq = use(s);
        widget->setAutoEq(autoEq);
        EXPECT_TRUE(widget->isWaitingForModelCurve());
        // Asking for the curve is what puts a request into the source. Each test using this helper
        // gives the interest back with unregisterInterest() at its end.
        autoEq->registerInterest();
        EXPECT_TRUE(waitFor([&] { return !source.pending.isEmpty(); }));
        const Qel::Kep::AutoEqCurves lift = liftCurves();
        source.finishLast(lift);
        // The curve is computed on the pool: under the sanitizers on a busy machine that takes seconds, and a
        // trigger arriving meanwhile asks for it again.
        EXPECT_TRUE(waitFor(
            [&] {
                // Answers on each poll whatever requests have opened since; one left unanswered
                // would keep the page waiting until the limit.
                source.finishOpen(lift);
                // The page and the object are both asked, since the tests that follow need the
                // curve valid and already taken over by the page.
                return !widget->isWaitingForModelCurve() && autoEq->isModelCurveValid();
            },
            60000));
        return autoEq;
    }
    void TearDown() override
    {
        // Requests still open are ended as cancelled before page and models are destroyed, so
        // nothing is left waiting for a result that will not come.
        for (auto &f : source.pending)
            if (!f.isFinished()) {
                f.reportCanceled();
                f.reportFinished();
            }
        ApplyAutoEqWidgetTest::TearDown();
    }
};

TEST_F(ApplyAutoEqWidgetCurveTest, InputFirsDesignOneFirPerLengthAndAcceptWritesItsTaps)
{
    Qel::AutoEqObject *autoEq = useWithCurve(BeamOnly);
    ASSERT_EQ(widget->currentApplyToChoice(), ApplyAutoEqWidget::InputFirs);
    // The subsystem has a single input with a FIR, so there is one length, and the map key is that
    // length in taps.
    ASSERT_EQ(widget->firs().size(), 1u);
    EXPECT_EQ(widget->firs().begin()->first, 1024);
    EXPECT_EQ(widget->firCurve()->title().text(), QStringLiteral("FIR (1024 Taps)"));
    EXPECT_TRUE(widget->firCurve()->isVisible());
    EXPECT_TRUE(widget->resultCurve()->isVisible());
    widget->accept();
    const Zan::TreeItem *fir = beam()->preset()->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0, Zan::FirTag});
    // Reads the taps back through the preset tree, which shows that accept() stored them in the
    // device and not just in the page.
    const auto written = Zan::buildFirFilterFromCoeffsItem(fir, Zan::StandardGrid, Zan::FirFilter::MinimumPhase);
    ASSERT_TRUE(written);
    const std::vector<float> &taps = widget->firs().begin()->second->getFirCoeffs();
    // Equal lengths are required first, since the loop indexes both lists with the same counter.
    ASSERT_EQ(written->getFirCoeffs().size(), taps.size());
    // A sample of the taps is enough: steps of 97 through 1024 taps visit indices 0 to 970, eleven
    // in all.
    for (std::size_t i = 0; i < taps.size(); i += 97)
        EXPECT_NEAR(written->getFirCoeffs()[i], taps[i], 1e-6) << i;
    autoEq->unregisterInterest();
}

TEST_F(ApplyAutoEqWidgetCurveTest, ASearchFillsTheWorkingEqsAndEndsTheBusyState)
{
    Qel::AutoEqObject *autoEq = useWithCurve(BeamAndJov);
    // Two lies below the limit of six that these channels allow, so the spin box does not clamp
    // it.
    child<QSpinBox>("nBiquadsSpinBox")->setValue(2);
    child<QPushButton>("recomputeButton")->click();
    EXPECT_TRUE(widget->isComputing());
    EXPECT_FALSE(child<QPushButton>("recomputeButton")->parentWidget()->isEnabled()); // the IIR group
    ASSERT_TRUE(waitFor([&] { return !widget->isComputing(); }, 60000));
    // The search replaces the working EQs with exactly the number asked for.
    EXPECT_EQ(widget->scratchPreset()->nChildren(ScratchInput, Zan::EqTag), 2);
    EXPECT_TRUE(prompter.shown.isEmpty());
    // Busy now only while a newer model curve is on its way.
    EXPECT_EQ(child<QPushButton>("recomputeButton")->parentWidget()->isEnabled(), !widget->isWaitingForModelCurve());
    autoEq->unregisterInterest();
}

} // namespace
