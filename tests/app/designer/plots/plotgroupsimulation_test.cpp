// The plot group over the document's own simulation: requested curves are computed in the background
// and drawn once complete.

#include "../document/documentfixture.h"

#include "app/designer/document/simulationcurvesource.h"
#include "app/designer/plots/eqplot.h"
#include "app/designer/plots/fircoeffplot.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/plots/plotgroupcontrol.h"

#include "zan/filters/firfilter.h"

#include <QSignalSpy>

#include <qwt_plot_curve.h>

class PlotGroupSimulationTest : public DocumentTest
{
};

TEST_F(PlotGroupSimulationTest, DrawsTheSimulatedCurvesOnceComplete)
{
    SimulationCurveSource source(manager->signalFlowSim());
    PlotGroup group(&source, db.get(), nullptr);
    QSignalSpy completed(&group, &PlotGroup::curveComputationCompleted);
    const Qel::FullCurveId fir(Qel::Fir, Qel::OutputSide, 0);
    const Qel::FullCurveId eq(Qel::MasterEq, Qel::InputSide, 0);
    group.control()->setCheckedCurves({fir, eq});
    ASSERT_TRUE(waitFor([&] { return group.isEnabled() && group.allCurvesComplete(); }));
    EXPECT_GE(completed.count(), 1);
    EXPECT_TRUE(group.eqPlot()->mainCurve(eq)->isVisible());
    EXPECT_GT(group.eqPlot()->mainCurve(eq)->dataSize(), 1u);
    EXPECT_TRUE(group.eqPlot()->mainCurve(fir)->isVisible());
    const auto filter = manager->signalFlowSim()->getFirFilter(fir);
    ASSERT_TRUE(filter);
    EXPECT_EQ(group.firCoeffPlot()->mainCurve(fir)->dataSize(), filter->getFirCoeffs().size()) << "one point per tap";

    // An edit invalidates the shown EQ curve: busy again, then drawn anew.
    completed.clear();
    working()->setNChildren(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]")), QStringLiteral("eq"), 1);
    working()->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]/eq[0]/active")), true, false);
    ASSERT_TRUE(waitFor([&] { return completed.count() > 0 && group.isEnabled(); }));
    EXPECT_TRUE(group.allCurvesComplete());
}
