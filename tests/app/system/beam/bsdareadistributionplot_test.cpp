// The area distribution plot over a system at (10, 0) aiming along +x with two areas in sight, on the
// coded piston array: one area with its nine band curves, all areas in one band, what starts a
// computation and what only restyles, the tracker text and the hover highlight.

#include "app/system/beam/areadistributionplotcontrol.h"
#include "app/system/beam/bsdareadistributionplot.h"
#include "app/system/kit/audienceinsightofspeakermodel.h"

#include "support/audiencefixture.h"
#include "support/beampistonarray.h"
#include "support/persistentobjectaccess.h"

#include "zangui/plot/gappedqwtplotcurve.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/plot/stylableplotpicker.h"

#include <QComboBox>
#include <QSignalSpy>

#include <qwt_plot_legenditem.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// Checks when an area distribution plot computes, what it draws and what merely changes its look.
// The plot takes its areas and speaker from the sight model and its array from setLoudspeaker, and
// computes in the background once it is active and has both. Tests detect a new computation by
// comparing the watcher's future before and after a change, and wait for the curves before reading
// samples. The last test feeds finished futures straight into the sample builders, without a plot
// or an acoustic computation.
const QString Single = QStringLiteral("acme.rig.single");

class BsdAreaDistributionPlotTest : public AudienceTest
{
protected:
    void SetUp() override
    {
        AudienceTest::SetUp();
        // The tracker text is compared literally, so the default locale is fixed to one with a
        // decimal point.
        QLocale::setDefault(QLocale::c());
        near = addArea(15, 0); // x 15 ... 25: 5 m in front of the system
        far = addArea(40, 0);  // x 40 ... 50
        addArea(-30, 0);       // behind, out of sight
        system = placedSystem(Single, {10, 0, 0});
        inSight = std::make_unique<AudienceInSightOfSpeakerModel>(listeners);
        inSight->setSpeakerObject(system);
        plot = std::make_unique<BsdAreaDistributionPlot>();
        plot->resize(700, 400);
        plot->init(inSight.get());
    }

    // A watcher that has not been given a computation counts as finished but holds a cancelled
    // future. Without the second condition this would return true before any curve was computed.
    bool waitForCurves()
    {
        if (plot->watcher().isFinished() && !plot->watcher().isCanceled())
            return true;
        QSignalSpy finished(&plot->watcher(), &QFutureWatcher<void>::finished);
        return finished.wait(60000);
    }

    // Steps through the box until the control reports the wanted area, so rows passed on the way
    // are really selected and may set off work of their own. If the area is missing, the failure
    // is recorded, the test goes on and the last row stays selected.
    void chooseArea(Qel::ListenerAreaObject *area)
    {
        QComboBox *box = plot->plotControl()->areaBox();
        for (int row = 0; row < box->count(); ++row) {
            box->setCurrentIndex(row);
            if (plot->plotControl()->currentArea() == area)
                return;
        }
        ADD_FAILURE() << "area not offered";
    }

    // Samples that mark a gap have NaN as their level and are passed over. A curve without any
    // level gives -1e300, which cannot be mistaken for a peak at 0 dB.
    static double peak(const QwtPlotCurve *curve)
    {
        double best = -1e300;
        for (std::size_t i = 0; i < curve->dataSize(); ++i)
            if (!std::isnan(curve->sample(i).y()))
                best = std::max(best, curve->sample(i).y());
        return best;
    }

    Qel::ListenerAreaObject *near = nullptr, *far = nullptr;
    Qel::LoudspeakerSystemObject *system = nullptr;
    std::unique_ptr<AudienceInSightOfSpeakerModel> inSight;
    std::unique_ptr<BsdAreaDistributionPlot> plot;
};

TEST_F(BsdAreaDistributionPlotTest, NothingIsComputedUntilActiveWithAnArrayAndASpeaker)
{
    const QFuture<void> idle = plot->watcher().future();
    // The array is kept although the plot is inactive: the refresh further down computes with it
    // without its being handed over again.
    plot->setLoudspeaker(std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::steeredArray()));
    EXPECT_EQ(plot->watcher().future(), idle); // inactive
    inSight->setSpeakerObject(nullptr);
    plot->setActive(true);
    EXPECT_EQ(plot->watcher().future(), idle); // no speaker
    inSight->setSpeakerObject(system);
    plot->refresh();
    EXPECT_NE(plot->watcher().future(), idle);
    EXPECT_TRUE(waitForCurves());
}

TEST_F(BsdAreaDistributionPlotTest, OneAreaDrawsNineBandCurvesEachPeakingAtZeroFromTheSystemsFoot)
{
    plot->setActive(true);
    plot->setLoudspeaker(std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::steeredArray()));
    chooseArea(near);
    // isVisibleTo asks whether the box would show if the plot did, which is needed because the
    // plot itself is not shown. A single area draws its bands together, so there is no band to
    // choose.
    EXPECT_FALSE(plot->plotControl()->bandBox()->isVisibleTo(plot.get()));
    ASSERT_TRUE(waitForCurves());
    // In the order of the curve indices: 0 is broadband, 1 ... 8 are the octaves from 125 Hz to 16
    // kHz.
    const QStringList titles{QStringLiteral("broadband"), QStringLiteral("125 Hz"), QStringLiteral("250 Hz"),
                             QStringLiteral("500 Hz"),    QStringLiteral("1 kHz"),  QStringLiteral("2 kHz"),
                             QStringLiteral("4 kHz"),     QStringLiteral("8 kHz"),  QStringLiteral("16 kHz")};
    for (int i = 0; i < BsdAreaDistributionPlot::NBandCurves; ++i) {
        SCOPED_TRACE(i);
        const ZanGui::GappedQwtPlotCurve *curve = plot->bandCurve(i);
        EXPECT_EQ(curve->title().text(), titles[i]);
        EXPECT_TRUE(curve->isVisible());
        ASSERT_EQ(curve->dataSize(), 40u); // 10 m at 4 points a metre, one segment, no gap
        // Each band is referred to its own maximum, so the levels of two bands cannot be compared
        // in this mode.
        EXPECT_DOUBLE_EQ(peak(curve), 0.0);
        // Measured along the aim from the scenario origin's foot: 5 m in front of the system at 10 m.
        EXPECT_NEAR(curve->sample(0).x(), 15.0, 1e-4);
        // Both ends of the area are sampled, so the 40 points lie 10 / 39 m apart, slightly more
        // than 0.25 m.
        EXPECT_NEAR(curve->sample(39).x(), 25.0, 1e-4);
    }
    // Compares 125 Hz with 16 kHz in mid-area, to catch nine curves filled from one and the same
    // band.
    EXPECT_NE(plot->bandCurve(1)->sample(20).y(), plot->bandCurve(8)->sample(20).y());
    EXPECT_EQ(plot->areaCurve(near)->isVisible(), false);
    EXPECT_EQ(plot->axisTitle(QwtPlot::xBottom).text(), QStringLiteral("d [m]"));
}

TEST_F(BsdAreaDistributionPlotTest, AllAreasShareOneReferenceInTheChosenBand)
{
    plot->setActive(true);
    plot->setLoudspeaker(std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::steeredArray()));
    EXPECT_TRUE(plot->isMultiAreaMode());
    EXPECT_TRUE(plot->plotControl()->bandBox()->isVisibleTo(plot.get()));
    EXPECT_EQ(plot->plotControl()->bandTypeBox()->currentText(), QStringLiteral("octave"));
    EXPECT_EQ(plot->plotControl()->bandBox()->currentText(), QStringLiteral("1 kHz"));
    ASSERT_TRUE(waitForCurves());
    for (int i = 0; i < BsdAreaDistributionPlot::NBandCurves; ++i)
        EXPECT_FALSE(plot->bandCurve(i)->isVisible());
    const QwtPlotCurve *nearCurve = plot->areaCurve(near), *farCurve = plot->areaCurve(far);
    ASSERT_TRUE(nearCurve && farCurve);
    EXPECT_EQ(plot->areaCurve(nullptr), nullptr);
    EXPECT_TRUE(nearCurve->isVisible() && farCurve->isVisible());
    EXPECT_EQ(nearCurve->title().text(), Qel::readText(*near, QStringLiteral("name")).toString());
    // The louder area peaks at 0 dB and the other stays below it, as both are referred to the
    // highest level of the two. With a reference for each area, both would peak at 0.
    EXPECT_DOUBLE_EQ(std::max(peak(nearCurve), peak(farCurve)), 0.0);
    EXPECT_LT(std::min(peak(nearCurve), peak(farCurve)), 0.0);
    // The axis runs from the start of the nearer area to the end of the farther one, including the
    // empty stretch from 25 to 40 m.
    EXPECT_NEAR(plot->axisScaleDiv(QwtPlot::xBottom).lowerBound(), 15.0, 1e-4);
    EXPECT_NEAR(plot->axisScaleDiv(QwtPlot::xBottom).upperBound(), 50.0, 1e-4);

    // Another band recomputes.
    const QFuture<void> before = plot->watcher().future();
    plot->plotControl()->bandBox()->setCurrentIndex(3);
    EXPECT_NE(plot->watcher().future(), before);
    ASSERT_TRUE(waitForCurves());
}

// The legend lists the areas in their own order whatever their addresses: the areas' objects are made
// again until the nearer one lies above the farther one in memory.
TEST_F(BsdAreaDistributionPlotTest, LegendListsTheAreasInTheirOrderNotTheirAddresses)
{
    // Drops the area's object from the cache, has it loaded again and returns the new one. The row
    // is looked up by id each time, and the caller has to replace its old pointer with the result.
    const auto remake = [this](int id) {
        Qel::PersistentObjectTestAccess::removeObjectsFromCache(*listeners, listeners->rowById(id), 1);
        listeners->updateCache();
        return qobject_cast<Qel::ListenerAreaObject *>(listeners->listenerObject(listeners->rowById(id)));
    };
    const int nearId = near->myId();
    const int farId = far->myId();
    ASSERT_LT(nearId, farId);
    // std::less orders any two pointers, which the built-in < does not promise for separate
    // objects. The farther area is made again only if renewing the nearer one was not enough, and
    // the search ends after eight rounds.
    for (int attempt = 0; attempt < 8 && !std::less<const void *>()(far, near); ++attempt) {
        near = remake(nearId);
        if (!std::less<const void *>()(far, near))
            far = remake(farId);
        ASSERT_TRUE(near && far);
    }
    // With the nearer object at the lower address, sorting by address and sorting by area would
    // give the same legend, so the test could not tell them apart.
    if (!std::less<const void *>()(far, near))
        GTEST_SKIP() << "the allocator kept the nearer area's object below the farther one's";

    plot->setActive(true);
    plot->setLoudspeaker(std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::steeredArray()));
    ASSERT_TRUE(waitForCurves());
    plot->replot();
    plot->canvas()->grab(); // the legend item lays its entries out when drawn
    const QList<QRect> nearEntry = plot->legend()->legendItem()->legendGeometries(plot->areaCurve(near));
    const QList<QRect> farEntry = plot->legend()->legendItem()->legendGeometries(plot->areaCurve(far));
    ASSERT_EQ(nearEntry.size(), 1);
    ASSERT_EQ(farEntry.size(), 1);
    // Compares the top edge first and the left edge second, so the order holds whether the legend
    // puts its entries in a column or side by side.
    const auto readingOrder = [](const QRect &r) { return std::make_pair(r.top(), r.left()); };
    EXPECT_LT(readingOrder(nearEntry.first()), readingOrder(farEntry.first()));
}

TEST_F(BsdAreaDistributionPlotTest, RenamingRestylesWithoutComputingAndMovingRecomputes)
{
    plot->setActive(true);
    plot->setLoudspeaker(std::shared_ptr<Qel::BeamsteeringArray>(BeamPistons::steeredArray()));
    ASSERT_TRUE(waitForCurves());
    // Taken after the curves are complete; name and colour must leave this future in place,
    // whereas moving the area from x = 15 to 16 must replace it.
    const QFuture<void> computed = plot->watcher().future();
    Qel::writeText(*near, QStringLiteral("name"), QStringLiteral("Stalls"));
    Qel::writeText(*near, QStringLiteral("colour"), QColor(Qt::red));
    EXPECT_EQ(plot->watcher().future(), computed);
    EXPECT_EQ(plot->areaCurve(near)->title().text(), QStringLiteral("Stalls"));
    EXPECT_EQ(plot->areaCurve(near)->pen().color().red(), 255);
    // Areas are drawn slightly transparent, at 0.8 of full opacity, whatever colour is stored;
    // hovering makes them opaque.
    EXPECT_NEAR(plot->areaCurve(near)->pen().color().alphaF(), 0.8, 0.01);
    Qel::writeText(*near, QStringLiteral("pos_x"), 16.0);
    EXPECT_NE(plot->watcher().future(), computed);
    ASSERT_TRUE(waitForCurves());

    // Inactive again: the area curves go, nothing starts.
    plot->setActive(false);
    EXPECT_FALSE(plot->areaCurve(near)->isVisible());
}

TEST_F(BsdAreaDistributionPlotTest, TrackerReadsMetresAndDecibelsAndHoverThickens)
{
    EXPECT_EQ(plot->picker()->trackerTextF(QPointF(12.5, -6.0)).text(), QStringLiteral("12.50 m | -6.0 dB"));
    ZanGui::GappedQwtPlotCurve *broadband = plot->bandCurve(0);
    EXPECT_EQ(broadband->pen().widthF(), 2.0);
    // The first argument is the curve to thicken, the second the one to set back; null stands for
    // no earlier highlight.
    plot->swapHighlightCurve(broadband, nullptr);
    EXPECT_EQ(broadband->pen().widthF(), 3.0);
    plot->swapHighlightCurve(plot->bandCurve(4), broadband);
    EXPECT_EQ(broadband->pen().widthF(), 2.0);
    EXPECT_EQ(plot->bandCurve(4)->pen().widthF(), 2.0);
    // The plot has not been activated in this test, so the area's curve must exist from init on,
    // before anything is computed.
    plot->swapHighlightCurve(plot->areaCurve(near), plot->bandCurve(4));
    EXPECT_LE(plot->bandCurve(4)->pen().widthF(), 1.0);
    EXPECT_EQ(plot->areaCurve(near)->pen().widthF(), 2.0);
    EXPECT_EQ(plot->areaCurve(near)->pen().color().alphaF(), 1.0);
}

} // namespace

namespace {

// Builds a future that is already complete, so no thread or event loop is involved. The results go
// in before reportFinished, since Qt drops those reported later; an empty vector gives a finished
// future without results.
QFuture<double> finished(const QVector<double> &values)
{
    QFutureInterface<double> f;
    f.reportStarted();
    for (int i = 0; i < values.size(); ++i)
        f.reportResult(values[i], i);
    f.reportFinished();
    return f.future();
}

TEST(BsdAreaDistributionSamples, AGapStartsEachLaterSegmentAndEachBandPeaksAtItsOwnMaximum)
{
    BsdAreaDistributionPlot::DistCrvComputation one;
    one.xs = {0.0, 1.0, 2.0, 3.0};
    // Index 2 is where the second segment begins. One extra sample with NaN as its level goes in
    // at that point's x, so 4 values become 5 samples and the line breaks between 1 m and 2 m.
    one.gapIndices = {2};
    one.futures = {finished({-3.0, -1.0, -2.0, -5.0}), finished({})};
    const QVector<QPointF> s = one.gappedVector(0);
    ASSERT_EQ(s.size(), 5);
    // The band's maximum is -1, which is subtracted from each level: -3 becomes -2, -1 becomes 0
    // and -5 becomes -4.
    EXPECT_EQ(s[0], QPointF(0.0, -2.0));
    EXPECT_EQ(s[1], QPointF(1.0, 0.0));
    EXPECT_EQ(s[2].x(), 2.0);
    EXPECT_TRUE(std::isnan(s[2].y()));
    EXPECT_EQ(s[3], QPointF(2.0, -1.0));
    EXPECT_EQ(s[4], QPointF(3.0, -4.0));
    // A band without results gives no samples at all, rather than a lone gap or points without a
    // level.
    EXPECT_TRUE(one.gappedVector(1).isEmpty());

    // All areas: the reference handed in, not the area's own maximum.
    BsdAreaDistributionPlot::AreaCrvComputation area;
    area.xs = {10.0, 11.0};
    area.future = finished({-7.0, -9.0});
    // -7 - (-1) = -6 and -9 - (-1) = -8; with its own maximum of -7 the area would start at 0
    // instead.
    EXPECT_EQ(area.gappedVector(-1.0), (QVector<QPointF>{{10.0, -6.0}, {11.0, -8.0}}));
}

} // namespace
