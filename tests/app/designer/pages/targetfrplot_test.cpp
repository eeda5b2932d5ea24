/*
 * Checks the target response plot by feeding it targets of constant value and reading back the
 * samples, axes and visibility of its curves. As the value is the same at each frequency, one
 * known level in decibels is expected at whichever sample is read. Each test gets a new plot from
 * the fixture, so nothing carries over between them.
 */
#include "app/designer/pages/targetfrplot.h"
#include "support/app/apptest.h"

#include "zan/filters/crossovertarget.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>

#include <cmath>

namespace {

class ConstantTarget : public Zan::CrossoverTarget
{
public:
    explicit ConstantTarget(std::complex<double> value) : m_value(value) {}
    std::complex<double> valueAt(double) const override { return m_value; }

private:
    std::complex<double> m_value;
};

} // namespace

class TargetFrPlotTest : public AppTest
{
protected:
    TargetFrPlot plot;
};

TEST_F(TargetFrPlotTest, ANewPlotShowsTheEmptyAxesOnAFixedGrid)
{
    // Qwt works out the scale divisions in updateAxes(), so without this call the bounds read
    // below might not be the configured ones.
    plot.updateAxes();
    EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::xBottom).lowerBound(), 20.0);
    EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::xBottom).upperBound(), 20000.0);
    EXPECT_NE(dynamic_cast<const QwtLogScaleEngine *>(plot.axisScaleEngine(QwtPlot::xBottom)), nullptr);
    EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), -30.0);
    EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), 10.0);
    ASSERT_EQ(plot.frequenciesHz().size(), 500);
    EXPECT_DOUBLE_EQ(plot.frequenciesHz().first(), 20.0);
    // The last grid point lies below the axis end of 20000 Hz.
    EXPECT_NEAR(plot.frequenciesHz().last(), 19506.0, 1.0);
    for (int i = 0; i < TargetFrPlot::NOutputs; ++i) {
        EXPECT_EQ(plot.curve(i)->dataSize(), 0u);
        EXPECT_TRUE(plot.curve(i)->isVisible());
    }
}

TEST_F(TargetFrPlotTest, MagnitudesInDecibelsWithZeroOnTheAxisFloor)
{
    const struct
    {
        std::complex<double> value;
        double expectedDb;
    } cases[] = {
        {{1.0, 0.0}, 0.0},
        {{0.5, 0.0}, -6.0206},
        {{0.0, -2.0}, 6.0206},  // the modulus counts, not the real part
        {{0.0, 0.0}, -30.0},    // no level: the axis floor
        {{0.001, 0.0}, -60.0},  // below the axis: cut off by the plot, not moved
    };
    for (const auto &c : cases) {
        // The target is a temporary that is gone after this statement, so the checks below read
        // samples the curve has kept. A zero value has no finite logarithm and gets -30, which
        // puts it above the -60 of 0.001.
        plot.replotOutput(2, ConstantTarget(c.value));
        ASSERT_EQ(plot.curve(2)->dataSize(), 500u);
        EXPECT_NEAR(plot.curve(2)->sample(0).y(), c.expectedDb, 1e-3) << c.value.real() << "," << c.value.imag();
        EXPECT_NEAR(plot.curve(2)->sample(499).y(), c.expectedDb, 1e-3);
        EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), -30.0);
    }
}

TEST_F(TargetFrPlotTest, ReplottingOneOutputLeavesTheOthersAndAHiddenCurveStaysHidden)
{
    plot.replotOutput(0, ConstantTarget(1.0));
    plot.setOutputVisible(false, 1);
    plot.replotOutput(1, ConstantTarget(0.5));
    // A second replot replaces the samples: the size stays 500 and the level is that of 2.0, about
    // +6.02 dB.
    plot.replotOutput(1, ConstantTarget(2.0));
    EXPECT_NEAR(plot.curve(0)->sample(10).y(), 0.0, 1e-9);
    EXPECT_NEAR(plot.curve(1)->sample(10).y(), 6.0206, 1e-3);
    EXPECT_EQ(plot.curve(1)->dataSize(), 500u);
    EXPECT_FALSE(plot.curve(1)->isVisible());
    plot.setOutputVisible(true, 1);
    EXPECT_TRUE(plot.curve(1)->isVisible());
    EXPECT_EQ(plot.curve(1)->dataSize(), 500u) << "shown again without a recomputation";
}
