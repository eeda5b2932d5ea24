/*
 * Exercises the speakers page against a live working preset: the tests write values into the
 * document or operate the page's boxes, then read the other side to see that it followed. The
 * fixture owns one page at a time, built on the base fixture's manager, and tests obtain it
 * through make(). The output count is set before the page is made, while later writes check that
 * an open page follows the document. Measurements are synthesised as pure delays, so the distance
 * warnings can be tested against a known arrival time.
 */
#include "pagefixture.h"

#include "app/designer/document/configurationglassoverlay.h"
#include "app/designer/pages/basicconfigurationwidget.h"

#include "qel/project/measurementlistmodel.h"
#include "zangui/editors/delayeditor.h"
#include "zangui/input/cautiousboxes.h"
#include "zan/preset/tibaddr.h"

#include <QAction>
#include <QVariant>

#include <cmath>
#include <complex>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

class SpeakersPageTest : public PageTest
{
protected:
    void TearDown() override
    {
        // The page was built on manager.get(), so it is destroyed before the base fixture takes
        // its own objects down; the other order could leave it holding a dangling pointer.
        page.reset();
        PageTest::TearDown();
    }
    // Returns a borrowed pointer: the fixture keeps ownership, and the next call deletes the page
    // returned before. The new page is built before the old one is deleted, so in tests that loop
    // over make() two pages share the manager for a moment.
    BasicConfigurationWidget *make()
    {
        page = std::make_unique<BasicConfigurationWidget>(manager.get());
        page->init();
        // isVisible() is false for a child of a window that is not shown, so the checks that
        // expect a visible overlay need this call.
        page->show();
        return page.get();
    }
    static Zan::TIAddr fir(int output, const Zan::Tag &tag)
    {
        return Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, output, Zan::CrossoverFirTag, tag};
    }
    // Callers set the output count first, since both addresses lie below an output item.
    void setFir(int output, bool active, int algorithm)
    {
        working()->writeValue(fir(output, Zan::ActiveTag), active, false);
        working()->writeValue(fir(output, Zan::AlgorithmIdTag), algorithm, false);
    }
    // An invalid QVariant converts to 0.0. The tests compare with non-zero distances, so a value
    // that was not stored cannot pass.
    double storedDistance() const
    {
        return working()->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::MeasurementMicDistanceTag}).toDouble();
    }
    std::unique_ptr<BasicConfigurationWidget> page;
};

TEST_F(SpeakersPageTest, DistanceInMetresFeetAndMilliseconds)
{
    BasicConfigurationWidget *p = make();
    EXPECT_EQ(p->title(), QStringLiteral("Speakers"));
    p->distanceBoxM()->setValue(1.0);
    EXPECT_DOUBLE_EQ(storedDistance(), 1.0);
    // The boxes hold two decimals: 1 m is 3.2808 ft, shown as 3.28, and at about 343.2 m/s it
    // takes 2.914 ms, shown as 2.91. The tight tolerance tests this rounding too.
    EXPECT_NEAR(p->distanceBoxFt()->value(), 3.28, 1e-9);
    EXPECT_NEAR(p->distanceBoxMs()->value(), 2.91, 1e-9);

    p->distanceBoxMs()->setValue(10.0);
    EXPECT_NEAR(p->distanceBoxM()->value(), 3.43, 1e-9);
    // The rounded metres are what gets stored: 10 ms is 3.432 m and becomes 3.43, and 10 ft
    // further down is 3.048 m and becomes 3.05.
    EXPECT_NEAR(storedDistance(), 3.43, 1e-9);

    p->distanceBoxFt()->setValue(10.0);
    EXPECT_NEAR(storedDistance(), 3.05, 1e-9);
}

// The ft and ms boxes take the m box's range: a distance they could not show must not come back clamped.
TEST_F(SpeakersPageTest, ADistanceBeyondThirtyMetresIsKeptAsTyped)
{
    BasicConfigurationWidget *p = make();
    p->distanceBoxM()->setValue(40.0);
    EXPECT_DOUBLE_EQ(storedDistance(), 40.0);
    EXPECT_DOUBLE_EQ(p->distanceBoxM()->value(), 40.0);
    EXPECT_NEAR(p->distanceBoxFt()->value(), 131.23, 1e-9);
    EXPECT_NEAR(p->distanceBoxMs()->value(), 116.55, 1e-9);
    p->distanceBoxMs()->setValue(200.0);
    EXPECT_NEAR(storedDistance(), 68.64, 1e-9);
}

TEST_F(SpeakersPageTest, AnUnknownMeasurementFallsBackToTheFirstRowOnlyOutsideAReload)
{
    setOutputs(2);
    const Zan::TIAddr id{Zan::DeviceTag, Zan::OutputTag, 1, Zan::MeasurementIdTag};
    // Written before the page exists, so that loading the page is what meets the unknown id.
    working()->writeValue(id, 9999, false);
    BasicConfigurationWidget *p = make();
    const Qel::MeasurementListModel *list = manager->measurementListModel();
    ASSERT_EQ(list->rowById(9999), -1);
    EXPECT_EQ(working()->readValue(id).toInt(), 9999) << "a reload stores nothing";

    // On an open page a cleared selection is answered by moving to row 0 and storing that row's
    // id. Column 0 of the model holds the id, which is why data().toInt() gives the value to
    // compare.
    p->measurementBox(1)->setCurrentIndex(-1);
    EXPECT_EQ(p->measurementBox(1)->currentIndex(), 0);
    EXPECT_EQ(working()->readValue(id).toInt(), list->index(0, 0).data().toInt());
}

TEST_F(SpeakersPageTest, BlockedByOtherAlgorithmVersionsUntilRecomputed)
{
    setOutputs(3);
    // Version 3 passes, and 0 and 254 do not count as a mismatch. So {1, 3, 254} leaves 1 and 3,
    // which differ from each other; {5, 254, 0} leaves 5, above 3; {1, 1, 0} leaves 1, below 3;
    // {3, 254, 0} leaves nothing to block on.
    const struct
    {
        QVector<int> ids;
        QString wording; // empty: not blocked
    } cases[] = {
        {{1, 3, 254}, QStringLiteral("a different version")},
        {{5, 254, 0}, QStringLiteral("a newer version")},
        {{1, 1, 0}, QStringLiteral("an older version")},
        {{3, 254, 0}, QString()},
    };
    for (const auto &c : cases) {
        for (int o = 0; o < 3; ++o)
            setFir(o, true, c.ids.at(o));
        BasicConfigurationWidget *p = make();
        SCOPED_TRACE(c.wording.toStdString());
        EXPECT_EQ(p->overlay()->isVisible(), !c.wording.isEmpty());
        if (!c.wording.isEmpty()) {
            EXPECT_TRUE(p->overlay()->messageLabel()->text().contains(c.wording));
        }
    }

    for (int o = 0; o < 3; ++o)
        setFir(o, true, QVector<int>{1, 5, 254}.at(o));
    BasicConfigurationWidget *p = make();
    ASSERT_TRUE(p->overlay()->isVisible());
    // The click sets the mismatched ids 1 and 5 to 0 and leaves 254 alone. As 0 does not block,
    // the overlay disappears right away, without waiting for an id of 3.
    p->overlay()->recomputeButton()->click();
    EXPECT_FALSE(p->overlay()->isVisible());
    EXPECT_EQ(working()->readValue(fir(0, Zan::AlgorithmIdTag)).toInt(), 0);
    EXPECT_EQ(working()->readValue(fir(1, Zan::AlgorithmIdTag)).toInt(), 0);
    EXPECT_EQ(working()->readValue(fir(2, Zan::AlgorithmIdTag)).toInt(), 254);
    // The document stores regenerated FIRs with the current version: still unblocked.
    working()->writeValue(fir(0, Zan::AlgorithmIdTag), 3, false);
    EXPECT_FALSE(p->overlay()->isVisible());
}

TEST_F(SpeakersPageTest, DeveloperTypeShowsNoSampleRateNoMetadataAndAnEmptyFullId)
{
    BasicConfigurationWidget *p = make();
    EXPECT_FALSE(p->samplerateBox()->isVisible());
    EXPECT_FALSE(p->samplerateLabel()->isVisible());
    EXPECT_FALSE(p->metadataGroup()->isVisible()) << "type 6500 carries no speaker metadata";
    EXPECT_FALSE(p->fullComponentIdField()->isEnabled());
    // Without an id the field still shows a lone dot, so testing it for an empty string would not
    // detect this state.
    EXPECT_EQ(p->fullComponentIdField()->text(), QStringLiteral("."));
}

TEST_F(SpeakersPageTest, PreFirDelayEditableOnlyForAnActiveFirWithoutAutomaticDelay)
{
    setOutputs(2);
    BasicConfigurationWidget *p = make();
    const struct
    {
        // The four rows cover both flags completely: enabled equals active and not automatic.
        bool active, automatic, enabled;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const auto &c : cases) {
        working()->writeValue(fir(1, Zan::ActiveTag), c.active, false);
        working()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::AutoPreDelayTag}, c.automatic, false);
        EXPECT_EQ(p->preFirDelayEditor(1)->isEnabled(), c.enabled) << c.active << c.automatic;
        // isVisibleTo() asks about visibility relative to the output's widget, so the answer does
        // not depend on what is on screen. The editor is greyed out in the other three cases, not
        // hidden.
        EXPECT_TRUE(p->preFirDelayEditor(1)->isVisibleTo(p->outputWidget(1)));
    }
}

TEST_F(SpeakersPageTest, CopyTakesDelaysMeasurementsDistanceAndEqsButNoPreFirDelay)
{
    setOutputs(2);
    addRowWithOutputs(QStringLiteral("Target"), 2);
    workOnRowZero(2);
    // The target's state before the copy. It supplies the values the working preset must differ
    // from, and later the pre-FIR delay that must still be there.
    const std::unique_ptr<Zan::DPreset> before = presets()->preset(1, false);
    const Zan::TIAddr distance{Zan::DeviceTag, Zan::MeasurementMicDistanceTag};
    const Zan::TIAddr automatic{Zan::DeviceTag, Zan::AutoPreDelayTag};
    const Zan::TIAddr preFirDelay = output(1).child(Zan::PreFirDelayTag);
    working()->writeValue(distance, 7.5, true);
    // The flag is flipped and the delay shifted by 96 against the target. With equal values the
    // checks at the end would hold whether or not the copy had touched them.
    working()->writeValue(automatic, !before->readValue(automatic).toBool(), true);
    working()->writeValue(preFirDelay, before->readValue(preFirDelay).toInt() + 96, true);
    ASSERT_NE(working()->readValue(preFirDelay), before->readValue(preFirDelay));
    working()->itemForAddress(output(1))->createChild(Zan::EqTag);
    // Counted after the extra EQ was added, so the target has to receive that one as well.
    const int eqs = working()->compileAddrs(Zan::TIBAddr::fromString(QStringLiteral("/device/output[1]/eq[*]"))).size();

    BasicConfigurationWidget *p = make();
    EXPECT_EQ(p->copyButton()->text(), QStringLiteral("Copy Speaker Settings to ..."));
    // The menu is not opened here, so its entries are brought up to date by a direct call. Two
    // presets give one entry, the other preset, and the assertion guards the at(0) that follows.
    p->updateCopyMenu();
    ASSERT_EQ(p->copyMenu()->actions().size(), 1);
    p->copyMenu()->actions().at(0)->trigger();

    const std::unique_ptr<Zan::DPreset> target = presets()->preset(1, false);
    EXPECT_DOUBLE_EQ(target->readValue(distance).toDouble(), 7.5);
    EXPECT_EQ(target->readValue(automatic), working()->readValue(automatic));
    EXPECT_EQ(target->compileAddrs(Zan::TIBAddr::fromString(QStringLiteral("/device/output[1]/eq[*]"))).size(), eqs);
    EXPECT_EQ(target->readValue(preFirDelay), before->readValue(preFirDelay));
}

namespace {

// A measurement whose impulse comes after a pure delay.
int addDelayedMeasurement(Qel::MeasurementListModel *model, const QString &name, double delaySamples,
                          int bins = 1025)
{
    // A delay of d samples turns bin k by -2*pi*k*d/N with N = 2 * (bins - 1), while the magnitude
    // stays 1. With 1025 bins N is 2048, so 480 samples turn bin 1 by 0.234 of a circle. The delay
    // must stay below N, as the response repeats with that period.
    QVector<std::complex<float>> response(bins);
    for (int k = 0; k < bins; ++k)
        response[k] = std::polar(1.0f, float(-2.0 * M_PI * k * delaySamples / (2.0 * (bins - 1))));
    const int row = model->addMeasurement(name, {response, Zan::SamplingMetaData(48000, bins)});
    // An ASSERT cannot be used in a function that returns a value, so a failed import carries on:
    // the invalid index then yields id 0, which is the flat measurement's id.
    EXPECT_GE(row, 0);
    return model->index(row, 0).data().toInt();
}

} // namespace

TEST_F(SpeakersPageTest, DistanceIsJudgedAgainstTheEarliestImpulseStart)
{
    setOutputs(3);
    Qel::MeasurementListModel *list = manager->measurementListModel();
    // At 48 kHz, 480 samples arrive after 10 ms and 288 after 6 ms; the computed start lies
    // slightly ahead of the arrival.
    const int late = addDelayedMeasurement(list, QStringLiteral("Late"), 480);
    const int early = addDelayedMeasurement(list, QStringLiteral("Early"), 288);
    const double start = list->computedImpulseStartForId(early);
    // The lowest case enters start - 2.05 ms, so the start has to be large enough to keep that
    // distance positive.
    ASSERT_GT(start, 3.0);
    ASSERT_GT(list->computedImpulseStartForId(late), start);
    BasicConfigurationWidget *p = make();
    p->measurementBox(0)->setCurrentIndex(list->rowById(late));
    p->measurementBox(1)->setCurrentIndex(list->rowById(early));
    p->measurementBox(2)->setCurrentIndex(list->rowById(0)); // the flat one counts for nothing

    const QString plausible = QStringLiteral("The Measurement Mic Distance is needed\nfor latency normalisation in the FIR algorithm.");
    // The cases sit close to both limits: start - 1.95 and start + 0.05 are accepted, start - 2.05
    // and start + 0.15 are doubted.
    const struct
    {
        double ms;
        bool violated;
        QString toolTipStart;
    } cases[] = {
        {start - 1.0, false, plausible},
        {start - 1.95, false, plausible},
        {start + 0.05, false, plausible}, // within the few samples the start lies before the arrival
        {start + 0.15, true, QStringLiteral("Are you sure that this value is correct?\nIt is greater")},
        {start - 2.05, true, QStringLiteral("Are you sure that this value is correct?\nIt is over 2 ms less")},
    };
    for (const auto &c : cases) {
        p->distanceBoxMs()->setValue(c.ms);
        SCOPED_TRACE(c.ms);
        for (QWidget *box : {static_cast<QWidget *>(p->distanceBoxM()), static_cast<QWidget *>(p->distanceBoxFt()),
                             static_cast<QWidget *>(p->distanceBoxMs())}) {
            // A property that was never set converts to false. The two violated cases are the ones
            // that prove it is written, and on all three boxes although only the ms box was
            // changed.
            EXPECT_EQ(box->property("isRangeViolated").toBool(), c.violated);
            EXPECT_TRUE(box->toolTip().startsWith(c.toolTipStart)) << box->toolTip().toStdString();
        }
    }

    // Only flat measurements: nothing to judge against.
    for (int o = 0; o < 2; ++o)
        p->measurementBox(o)->setCurrentIndex(list->rowById(0));
    // Output 2 has been flat from the beginning, so now all three are. This same distance would be
    // plausible against the early measurement, yet the tip must be empty, not the plausible text.
    p->distanceBoxMs()->setValue(start);
    EXPECT_TRUE(p->distanceBoxMs()->toolTip().isEmpty());
}

// A pure delay measured at the distance it stands for: its impulse start comes a little before the
// arrival, and the distance must not be doubted for that.
TEST_F(SpeakersPageTest, TheDistanceOfAPureDelayIsNotDoubted)
{
    const double soundMPerS = 343.21462268256795;
    // At this speed 2.00 m takes 5.827 ms, which the box shows as 5.83. 2.05 m gives 5.97 ms, 0.14
    // ms after the arrival, and 1.20 m gives 3.50 ms, 2.33 ms before it, so both are doubted.
    const struct
    {
        double delayMs;
        double distanceM;
        bool violated;
    } cases[] = {
        {5.83, 2.00, false},
        {2000.0 / soundMPerS, 2.00, false},
        {2.9, 1.00, false},
        {5.83, 2.05, true},
        {5.83, 1.20, true},
    };
    setOutputs(2);
    Qel::MeasurementListModel *list = manager->measurementListModel();
    BasicConfigurationWidget *p = make();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.delayMs << " ms at " << c.distanceM << " m");
        const int id = addDelayedMeasurement(list, QStringLiteral("Delay %1").arg(c.delayMs), c.delayMs * 48.0, 8193);
        p->measurementBox(0)->setCurrentIndex(list->rowById(id));
        // Both outputs must move to the new measurement, because the earliest start decides: an
        // output left at 2.9 ms would govern the 5.83 ms cases that follow.
        p->measurementBox(1)->setCurrentIndex(list->rowById(id));
        p->distanceBoxM()->setValue(c.distanceM);
        EXPECT_EQ(p->distanceBoxMs()->property("isRangeViolated").toBool(), c.violated)
            << "impulse start " << list->computedImpulseStartForId(id) << " ms, box " << p->distanceBoxMs()->value();
        EXPECT_EQ(p->distanceBoxMs()->toolTip().startsWith(QStringLiteral("Are you sure")), c.violated);
    }
}

// Each output keeps the measurement it holds while the list is read again, whether a new measurement
// comes in or an unused one is cleaned up: the boxes answer the model's reset by selecting a row, and
// that must not be stored as the user's pick.
TEST_F(SpeakersPageTest, AListReloadKeepsEveryOutputsMeasurement)
{
    enum class Change { Import, CleanUp };
    const struct
    {
        int outputs;
        Change change;
    } cases[] = {{2, Change::Import}, {3, Change::Import}, {2, Change::CleanUp}, {3, Change::CleanUp}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputs << " outputs, " << (c.change == Change::Import ? "import" : "clean-up"));
        setOutputs(c.outputs);
        Qel::MeasurementListModel *list = manager->measurementListModel();
        BasicConfigurationWidget *p = make();
        QVector<int> held;
        for (int o = 0; o < c.outputs; ++o) {
            // Each import already reloads the list while the outputs before this one hold their
            // picks, so every round of this loop tests the rule as well.
            const int id = addDelayedMeasurement(list, QStringLiteral("Held %1").arg(o), 100 + o);
            p->measurementBox(o)->setCurrentIndex(list->rowById(id));
            held.append(id);
        }
        // No output uses this one, so it can be removed. The clean-up cases add it too and
        // therefore go through an import first.
        const int spare = addDelayedMeasurement(list, QStringLiteral("Spare"), 50);
        if (c.change == Change::CleanUp) {
            ASSERT_TRUE(list->removeMeasurementById(spare));
        }
        // Ids are compared, not names or remembered rows: the names repeat from case to case, and
        // a row is valid only until the list changes.
        for (int o = 0; o < c.outputs; ++o) {
            EXPECT_EQ(working()->readValue(output(o).child(Zan::MeasurementIdTag)).toInt(), held.at(o))
                << "output " << o;
            EXPECT_EQ(p->measurementBox(o)->currentIndex(), list->rowById(held.at(o))) << "output " << o;
        }
    }
}

// With only flat measurements left nothing is judged: a warning from before goes, boxes and tips alike.
TEST_F(SpeakersPageTest, OnlyFlatMeasurementsClearAnEarlierWarning)
{
    setOutputs(2);
    Qel::MeasurementListModel *list = manager->measurementListModel();
    const int early = addDelayedMeasurement(list, QStringLiteral("Early"), 48);
    BasicConfigurationWidget *p = make();
    p->measurementBox(0)->setCurrentIndex(list->rowById(early));
    // 5 ms past the start is far beyond the accepted margin, so the warning is certain to be there
    // before it has to go.
    p->distanceBoxMs()->setValue(list->computedImpulseStartForId(early) + 5.0);
    ASSERT_TRUE(p->distanceBoxMs()->property("isRangeViolated").toBool());
    // The distance is not touched again, so the change of measurement alone has to clear the
    // warning.
    p->measurementBox(0)->setCurrentIndex(list->rowById(0));
    for (QWidget *box : {static_cast<QWidget *>(p->distanceBoxM()), static_cast<QWidget *>(p->distanceBoxFt()),
                         static_cast<QWidget *>(p->distanceBoxMs())}) {
        EXPECT_FALSE(box->property("isRangeViolated").toBool());
        EXPECT_TRUE(box->toolTip().isEmpty());
    }
}
