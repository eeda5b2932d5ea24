// The optimiser analyser before any optimisation: empty plots, the score clamped by its box, the form's
// names, and the style properties reaching every grid.

#include "app/system/beam/mom2analyser.h"

#include "qel/beam/beamsteeringalgomom.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>

#include <gtest/gtest.h>

namespace {

int attachedCurves(const QwtPlot *plot)
{
    return plot->itemList(QwtPlotItem::Rtti_PlotCurve).size();
}

TEST(Mom2Analyser, BeforeAnyOptimisationThePlotsStayEmpty)
{
    Qel::BeamsteeringAlgoMom optimiser;
    Mom2Analyser analyser(&optimiser);
    EXPECT_EQ(analyser.windowTitle(), QStringLiteral("MOM 2 Analyser"));
    for (const char *name : {"ratingPlot", "gaussAmpliPlot", "firCoeffPlot", "phaseShiftPlot"})
        EXPECT_NE(analyser.findChild<QwtPlot *>(QLatin1String(name)), nullptr) << name;
    auto *phase = analyser.findChild<QwtPlot *>(QStringLiteral("phaseShiftPlot"));
    auto *rating = analyser.findChild<QwtPlot *>(QStringLiteral("ratingPlot"));
    auto *goScore = analyser.findChild<QDoubleSpinBox *>(QStringLiteral("goScoreDoubleSpinBox"));
    auto *total = analyser.findChild<QDoubleSpinBox *>(QStringLiteral("totalDoubleSpinBox"));
    ASSERT_TRUE(goScore && total);
    EXPECT_TRUE(goScore->isReadOnly());

    analyser.show(); // no FIR stacks yet: nothing computed
    EXPECT_EQ(attachedCurves(phase), 0);
    EXPECT_EQ(goScore->value(), 0.0);

    // A beam change updates at any time; the score of no result is the largest double, clamped.
    analyser.findChild<QSpinBox *>(QStringLiteral("beamSelector"))->setValue(1);
    EXPECT_EQ(attachedCurves(phase), 0);
    EXPECT_EQ(goScore->value(), 100000.0);
    EXPECT_EQ(total->value(), 0.0);
    for (const QwtPlotItem *item : rating->itemList(QwtPlotItem::Rtti_PlotCurve))
        EXPECT_EQ(static_cast<const QwtPlotCurve *>(item)->dataSize(), 0u);
    EXPECT_EQ(attachedCurves(rating), 8);
}

TEST(Mom2Analyser, StylePropertiesReachEveryGrid)
{
    Qel::BeamsteeringAlgoMom optimiser;
    Mom2Analyser analyser(&optimiser);
    analyser.setProperty("gridColor", QColor(10, 20, 30));
    for (const QwtPlot *plot : analyser.findChildren<QwtPlot *>()) {
        const QwtPlotItemList grids = plot->itemList(QwtPlotItem::Rtti_PlotGrid);
        ASSERT_EQ(grids.size(), 1) << qPrintable(plot->objectName());
        EXPECT_EQ(static_cast<const QwtPlotGrid *>(grids.first())->majorPen().color(), QColor(10, 20, 30));
    }
    EXPECT_EQ(analyser.property("gridColor").value<QColor>(), QColor(10, 20, 30));
    analyser.setProperty("fontColor", QColor(Qt::yellow));
    EXPECT_EQ(analyser.fontColor(), QColor(Qt::yellow));
}

} // namespace
