// The plot group over the document's own simulation: requested curves are computed in the background
// and drawn once complete.

#include "../document/documentfixture.h"

#include "app/designer/document/simulationcurvesource.h"
#include "app/designer/plots/eqplot.h"
#include "app/designer/plots/fircoeffplot.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/plots/plotgroupcontrol.h"

#include "qel/project/measurementlistmodel.h"
#include "zan/filters/firfilter.h"
#include "zan/preset/treetags.h"
#include "zan/response/samplingmetadata.h"

#include <QCheckBox>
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
    working()->setNChildren(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]")), Zan::EqTag, 1);
    working()->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]/eq[0]/active")), true, false);
    ASSERT_TRUE(waitFor([&] { return completed.count() > 0 && group.isEnabled(); }));
    EXPECT_TRUE(group.allCurvesComplete());
}

// Measurements set on every output make the speaker data valid: the list offers the curves that need it
// at once, and the input's Total that first display checked is drawn. Once they came only with the next
// change of the routing.
TEST_F(PlotGroupSimulationTest, TheCurveListFollowsTheMeasurementsSet)
{
    SimulationCurveSource source(manager->signalFlowSim());
    PlotGroup group(&source, db.get(), nullptr);
    const auto offered = [&group] {
        QStringList names;
        for (const QCheckBox *box : group.control()->checkBoxes())
            names << box->text();
        return names;
    };
    EXPECT_FALSE(offered().contains(QStringLiteral("Total")));
    const QVector<std::complex<float>> flat(8193, std::complex<float>(1.0f));
    const int n = working()->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag);
    ASSERT_GT(n, 0);
    for (int o = 0; o < n; ++o) {
        Qel::DefaultFlatMeasurementListModel *list = manager->measurementListModel();
        const int row = list->addMeasurement(QStringLiteral("way %1").arg(o), {flat, Zan::SamplingMetaData(48000.0, 8193)});
        working()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, o, Zan::MeasurementIdTag},
                              list->index(row, 0).data().toInt(), false);
    }
    ASSERT_TRUE(manager->signalFlowSim()->isSpeakerDataValid());
    EXPECT_EQ(offered().count(QStringLiteral("Measurement")), n);
    EXPECT_EQ(offered().count(QStringLiteral("Total")), n + 1);
    const Qel::FullCurveId total(Qel::Net, Qel::InputSide, 0);
    ASSERT_TRUE(waitFor([&] { return group.isEnabled() && group.allCurvesComplete(); }));
    EXPECT_TRUE(group.eqPlot()->mainCurve(total)->isVisible());
}
