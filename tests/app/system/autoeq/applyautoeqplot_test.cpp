// The apply page's plot: the two axes (the right one following the left at the same span around
// 0 dB), the curves on either axis, and the weak and strong pens of the legend.

#include "app/system/autoeq/applyautoeqplot.h"

#include "zangui/plot/axisadjuster.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/style/globalstyleparams.h"

#include "support/app/apptest.h"

#include <QDoubleSpinBox>

#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

namespace {

// Drives the plot without showing it and reads back scales and pens. Setting the left limits, by
// call or through the adjuster, also rescales the right axis, so the tests compare both intervals
// after a change. Curves made by the plot rest in a weakened pen, and the legend's hovered item
// decides which one is drawn strong.
class ApplyAutoEqPlotTest : public AppTest
{
protected:
    QwtInterval axis(int a) const { return plot.axisScaleDiv(a).interval(); }
    ApplyAutoEqPlot plot;
};

TEST_F(ApplyAutoEqPlotTest, TheRightAxisFollowsTheLeftSpanAroundZero)
{
    EXPECT_EQ(axis(QwtPlot::yLeft), QwtInterval(-30.0, 10.0));
    EXPECT_EQ(axis(QwtPlot::yRight), QwtInterval(-20.0, 20.0));
    EXPECT_TRUE(plot.axisEnabled(QwtPlot::yRight));
    EXPECT_EQ(plot.axisTitle(QwtPlot::yLeft).text(), QStringLiteral("relative SPL [dB]"));
    EXPECT_EQ(plot.axisTitle(QwtPlot::yRight).text(), QStringLiteral("gain [dB]"));
    EXPECT_EQ(plot.mainCurve()->title().text(), QStringLiteral("IIR EQ"));
    EXPECT_EQ(plot.mainCurve()->yAxis(), int(QwtPlot::yRight));

    const struct
    {
        double low, high, right;
    } cases[] = {{-60.0, 0.0, 30.0}, {-20.0, 20.0, 20.0}, {-100.0, -90.0, 5.0}};
    // The right axis reaches half the left span to either side of zero: -100 to -90 spans 10 dB
    // and gives -5 to 5, wherever the left range lies.
    for (const auto &c : cases) {
        plot.setLeftAxisLimits(c.low, c.high);
        EXPECT_EQ(axis(QwtPlot::yLeft), QwtInterval(c.low, c.high));
        EXPECT_EQ(axis(QwtPlot::yRight), QwtInterval(-c.right, c.right));
    }
    // The user's edit of the adjuster takes the same road.
    plot.axisAdjuster()->setLoLimit(-50.0);
    EXPECT_EQ(axis(QwtPlot::yLeft).minValue(), -50.0);
    // With the lower end at -50 the span is the upper end plus 50, and half of it is the right
    // limit. The upper end is read back from the plot rather than assumed.
    EXPECT_DOUBLE_EQ(axis(QwtPlot::yRight).maxValue(), (axis(QwtPlot::yLeft).maxValue() + 50.0) / 2.0);
}

TEST_F(ApplyAutoEqPlotTest, CurvesSitOnTheirAxisAndHighlightWhileHovered)
{
    const QPen modelPen(Qt::yellow, 3);
    const QPen resultPen(Qt::blue, 2);
    QwtPlotCurve *model = plot.createHighlightableCurve(modelPen, QStringLiteral("Model Curve"), ApplyAutoEqPlot::GainAxis);
    QwtPlotCurve *result = plot.createHighlightableCurve(resultPen, QStringLiteral("Result"), ApplyAutoEqPlot::RelativeSplAxis);
    EXPECT_EQ(model->yAxis(), int(QwtPlot::yRight));
    EXPECT_EQ(result->yAxis(), int(QwtPlot::yLeft));
    EXPECT_EQ(model->pen(), ZanGui::GlobalStyleParams::weakenPen(modelPen));
    // The main curve's own pens are not known here, so its resting pen is kept for comparison:
    // hovering must widen it, and leaving must restore it exactly.
    const QPen weakMain = plot.mainCurve()->pen();

    ZanGui::HideableLegend *legend = plot.legend();
    legend->setHoveredItem(model);
    EXPECT_EQ(model->pen(), modelPen);
    // Moving straight to another curve must weaken the previous one without a null step between.
    legend->setHoveredItem(result);
    EXPECT_EQ(model->pen(), ZanGui::GlobalStyleParams::weakenPen(modelPen));
    EXPECT_EQ(result->pen(), resultPen);
    legend->setHoveredItem(plot.mainCurve());
    EXPECT_EQ(result->pen(), ZanGui::GlobalStyleParams::weakenPen(resultPen));
    EXPECT_GT(plot.mainCurve()->pen().widthF(), weakMain.widthF());
    // Null means nothing is hovered, which returns the last curve to its weak pen.
    legend->setHoveredItem(nullptr);
    EXPECT_EQ(plot.mainCurve()->pen(), weakMain);

    // A new colour: weak in it, and strong in it while hovered.
    const QPen green(Qt::green, 2);
    plot.setPenForHighlightableCurve(result, green);
    EXPECT_EQ(result->pen(), ZanGui::GlobalStyleParams::weakenPen(green));
    legend->setHoveredItem(result);
    EXPECT_EQ(result->pen(), green);
}

} // namespace
