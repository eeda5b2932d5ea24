// Fit, zoom and wheel zoom of the plan, and the fit of the empty and the filled scenario.

#include "app/system/views/planscale.h"

#include "qel/scenario/areageometry.h"

#include "support/app/apptest.h"
#include "support/app/scenariofixtures.h"

#include <gtest/gtest.h>

namespace {

// Wider than high, so square bounds are limited by the height and only long ones by the width.
const QSize Canvas(800, 500);

TEST(PlanScale, AnEmptyScenarioFitsElevenMetresAroundTheOrigin)
{
    ScenarioFixture empty(ScenarioFixture::Kind::Empty);
    const QRectF bounds = Qel::Kep::computeScenarioBoundingRect(&empty.manager());
    EXPECT_EQ(bounds, QRectF(-10, -10, 20, 20));
    // A margin of 1 m on each side makes the 20 m square 22 m. The height allows 500 / 22 = 22.7
    // px/m and the width 800 / 22 = 36.4; the smaller one wins, so that both directions fit.
    const PlanScale scale = fitPlan(bounds, Canvas);
    EXPECT_EQ(scale.centre, QPointF(0, 0));
    EXPECT_FLOAT_EQ(scale.pixelsPerMetre, 500.0f / 22.0f);
    EXPECT_NEAR(yRange(scale, Canvas).minValue(), -11.0, 1e-5);
    EXPECT_NEAR(yRange(scale, Canvas).maxValue(), 11.0, 1e-5);
}

// A width of 100 m gives 5 m on every side, above and below too. The width then allows 800 / 110 =
// 7.3 px/m and the height 500 / 20 = 25, so the width decides. At 4 m wide the margin stays at 1 m
// although the height is 40 m: 42 m in 500 px.
TEST(PlanScale, TheWidthSetsTheMarginOnEverySide)
{
    const PlanScale scale = fitPlan(QRectF(0, 0, 100, 10), Canvas);
    EXPECT_EQ(scale.centre, QPointF(50, 5));
    EXPECT_FLOAT_EQ(scale.pixelsPerMetre, 800.0f / 110.0f); // 5 m margins: 110 x 20 m
    EXPECT_NEAR(xRange(scale, Canvas).minValue(), -5.0, 1e-4);
    EXPECT_NEAR(xRange(scale, Canvas).maxValue(), 105.0, 1e-4);
    // A narrow scenario keeps the one-metre margin.
    EXPECT_FLOAT_EQ(fitPlan(QRectF(0, 0, 4, 40), Canvas).pixelsPerMetre, 500.0f / 42.0f);
}

TEST(PlanScale, FilledScenarioFitsItsObjects)
{
    ScenarioFixture filled(ScenarioFixture::Kind::Filled);
    const QRectF bounds = Qel::Kep::computeScenarioBoundingRect(&filled.manager());
    const PlanScale scale = fitPlan(bounds, Canvas);
    // The smallest y goes in as the rectangle's top, the same sense as in the bounds, so
    // contains() compares like with like.
    const QRectF shown(QPointF(xRange(scale, Canvas).minValue(), yRange(scale, Canvas).minValue()),
                       QPointF(xRange(scale, Canvas).maxValue(), yRange(scale, Canvas).maxValue()));
    EXPECT_TRUE(shown.contains(bounds));
}

// The rows a tool strip covers at the canvas's top stay free: the grown bounds fill the rows below it.
TEST(PlanScale, TheFitLeavesTheStripsRowsFree)
{
    const QRectF bounds(-10, -10, 20, 20); // grown to 22 x 22 m
    for (const int strip : {0, 60, 120}) {
        SCOPED_TRACE(strip);
        // With a strip of 60 px, 440 px remain for 22 m: 20 px/m. The whole canvas then shows 25
        // m, from -11 to 14, and the 3 m above the grown bounds are the strip's 60 px.
        const PlanScale scale = fitPlan(bounds, Canvas, strip);
        EXPECT_FLOAT_EQ(scale.pixelsPerMetre, float(Canvas.height() - strip) / 22.0f);
        const QwtInterval y = yRange(scale, Canvas);
        EXPECT_NEAR(y.minValue(), -11.0, 1e-4);
        EXPECT_NEAR((y.maxValue() - 11.0) * scale.pixelsPerMetre, strip, 1e-3);
        EXPECT_NEAR(xRange(scale, Canvas).minValue() + xRange(scale, Canvas).maxValue(), 0.0, 1e-4);
    }
}

// The side view's fit: the plane's lower left corner on the canvas's, all of it in the rows below the strip.
TEST(PlanScale, TheFitFromTheCornerShowsThePlaneAboveTheCanvasFoot)
{
    // No margin is added here, unlike in fitPlan(). For the strip of 100 px: 400 px for 20 m give
    // 20 px/m, so the canvas shows 40 m across, from -0.5 to 39.5, and 25 m up. In the last case
    // the strip is higher than the canvas; one row is kept, which avoids a scale of zero or below:
    // 1 px for 20 m.
    const struct
    {
        const char *name;
        QRectF plane;
        QSize canvas;
        int stripPx;
        double pixelsPerMetre;
        double xMax;
        double yMax;
    } cases[] = {
        {"the length decides", QRectF(-0.5, 0, 30, 10), Canvas, 0, 800.0 / 30.0, 29.5, 500.0 * 30.0 / 800.0},
        {"the height decides", QRectF(-0.5, 0, 10, 20), Canvas, 0, 25.0, 31.5, 20.0},
        {"the strip's rows stay free", QRectF(-0.5, 0, 10, 20), Canvas, 100, 20.0, 39.5, 25.0},
        {"a strip over the whole canvas leaves one row", QRectF(0, 2, 10, 20), QSize(100, 50), 80, 1.0 / 20.0,
         2000.0, 1002.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const PlanScale scale = fitFromCorner(c.plane, c.canvas, c.stripPx);
        EXPECT_NEAR(scale.pixelsPerMetre, c.pixelsPerMetre, 1e-9);
        const QwtInterval x = xRange(scale, c.canvas);
        const QwtInterval y = yRange(scale, c.canvas);
        EXPECT_NEAR(x.minValue(), c.plane.left(), 1e-9);
        // QRectF calls its smallest y the top, so top() is the plane's lower edge.
        EXPECT_NEAR(y.minValue(), c.plane.top(), 1e-9);
        EXPECT_NEAR(x.maxValue(), c.xMax, 1e-9);
        EXPECT_NEAR(y.maxValue(), c.yMax, 1e-9);
    }
}

// 900 x 1.25 would be 1125 and stops at 1000; 0.11 x 0.8 would be 0.088 and stops at 0.1.
TEST(PlanScale, ZoomStopsAtATenthAndAThousandPixelsPerMetre)
{
    EXPECT_FLOAT_EQ(zoomedScale(10.0f, 1.25), 12.5f);
    EXPECT_FLOAT_EQ(zoomedScale(10.0f, 0.8), 8.0f);
    EXPECT_FLOAT_EQ(zoomedScale(900.0f, 1.25), 1000.0f);
    EXPECT_FLOAT_EQ(zoomedScale(0.11f, 0.8), 0.1f);
}

TEST(PlanScale, TheWheelKeepsThePointUnderTheCursor)
{
    // 120 / 480 is a quarter, so four such turns double the scale.
    const double f = wheelFactor(120);
    EXPECT_NEAR(f, std::pow(2.0, 0.25), 1e-12);
    PlanScale scale;
    scale.centre = QPointF(0, 0);
    scale.pixelsPerMetre = 10.0f;
    const QwtInterval before = xRange(scale, Canvas);
    const double p = 25.0; // plan x under the cursor
    // At 10 px/m the canvas shows -40 to 40, so 25 lies at 65 / 80 = 0.8125 of the width. After
    // the zoom it shows about 67.3 m, and the centre has to move to about 3.98 to keep that
    // fraction.
    const double fraction = (p - before.minValue()) / before.width();
    // The new centre comes from the range before the zoom and the full factor. That agrees with
    // zoomedScale() because 11.9 px/m is well inside its limits.
    scale.centre.setX(wheelCentre(p, before, f));
    scale.pixelsPerMetre = zoomedScale(scale.pixelsPerMetre, f);
    const QwtInterval after = xRange(scale, Canvas);
    EXPECT_NEAR((p - after.minValue()) / after.width(), fraction, 1e-6);
}

} // namespace
