// The plan plot on its own: pixels to plane and back, a metre as long across as up, the wheel zooming
// about the point under the pointer, and a drag panning a plot without modes of its own.

#include "app/system/views/planplot.h"
#include "app/system/views/planplotmode.h"

#include "support/app/apptest.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <qwt_plot_canvas.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fitted at 20 px/m about (3, -2), following its canvas as the top view does.
class FittedPlot : public PlanPlot
{
public:
    FittedPlot()
    {
        setFollowsCanvas();
        setFittedScale({QPointF(3.0, -2.0), 20.0});
    }
    using PlanPlot::setFittedScale;
};

class PlanPlotTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        plot = std::make_unique<FittedPlot>();
        plot->resize(500, 350);
        plot->show();
        plot->adaptScalesToSize();
        plot->replot();
    }
    void TearDown() override
    {
        plot.reset();
        AppTest::TearDown();
    }
    // A pixel of the plot at (fx, fy) of the canvas's width and height.
    QPoint pixelAt(double fx, double fy) const
    {
        const QRect canvas = plot->canvas()->geometry();
        return canvas.topLeft() + QPoint(int(fx * canvas.width()), int(fy * canvas.height()));
    }
    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), QPointF(plot->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(plot.get(), &event);
    }

    std::unique_ptr<FittedPlot> plot;
};

TEST_F(PlanPlotTest, APixelAndItsPlanePointMapOntoEachOther)
{
    ASSERT_DOUBLE_EQ(plot->zoom(), 20.0);
    EXPECT_TRUE(plot->showsFit());
    for (const QPoint &at : {pixelAt(0.0, 0.0), pixelAt(0.5, 0.5), pixelAt(0.9, 0.2), pixelAt(0.1, 0.99)}) {
        const QPointF p = plot->plotPoint(at);
        EXPECT_NEAR(plot->viewPosOf(p).x(), at.x(), 1e-6) << at.x() << "," << at.y();
        EXPECT_NEAR(plot->viewPosOf(p).y(), at.y(), 1e-6) << at.x() << "," << at.y();
    }
    // The canvas's centre shows the plot's centre; a pixel right is 1/20 m more x, a pixel up 1/20 m more y.
    const QPoint mid = pixelAt(0.5, 0.5);
    EXPECT_NEAR(plot->plotPoint(mid).x(), 3.0, 1.0 / 20);
    EXPECT_NEAR(plot->plotPoint(mid).y(), -2.0, 1.0 / 20);
    // (Qwt spreads the range over one pixel less than the canvas has: a few thousandths.)
    EXPECT_NEAR(plot->plotPoint(mid + QPoint(40, 0)).x() - plot->plotPoint(mid).x(), 2.0, 0.01);
    EXPECT_NEAR(plot->plotPoint(mid - QPoint(0, 40)).y() - plot->plotPoint(mid).y(), 2.0, 0.01);
}

TEST_F(PlanPlotTest, AWheelTurnZoomsAboutThePointUnderThePointer)
{
    const QPoint at = pixelAt(0.8, 0.3);
    const QPointF under = plot->plotPoint(at);
    for (const int deltaY : {120, -240}) {
        const double before = plot->zoom();
        QWheelEvent wheel(QPointF(at), QPointF(plot->mapToGlobal(at)), QPoint(), QPoint(0, deltaY), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot.get(), &wheel);
        EXPECT_NEAR(plot->zoom(), before * std::pow(2.0, deltaY / 480.0), 1e-9);
        EXPECT_NEAR(plot->plotPoint(at).x(), under.x(), 1.0 / plot->zoom());
        EXPECT_NEAR(plot->plotPoint(at).y(), under.y(), 1.0 / plot->zoom());
        EXPECT_FALSE(plot->showsFit());
    }
}

TEST_F(PlanPlotTest, ADragPansAPlotWithoutModesOfItsOwn)
{
    // No mode but the pan: any other is refused.
    plot->setMode(Qel::Kep::UiMode::Move);
    EXPECT_EQ(plot->mode(), Qel::Kep::UiMode::Default);
    const QPointF centre = plot->centre();
    const QPoint from = pixelAt(0.5, 0.5);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(plot->currentMode().isInAction());
    mouse(QEvent::MouseMove, from + QPoint(40, -20), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, from + QPoint(40, -20), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(plot->currentMode().isInAction());
    // The plane follows the mouse: 2 m right and 1 m up at 20 px/m.
    EXPECT_NEAR(plot->centre().x(), centre.x() - 2.0, 0.01);
    EXPECT_NEAR(plot->centre().y(), centre.y() - 1.0, 0.01);
    EXPECT_NEAR(plot->axisInterval(QwtPlot::xBottom).minValue(), plot->centre().x() - plot->canvasSizePx().width() / 40.0, 1e-9);
}

TEST_F(PlanPlotTest, AReplotPaintsStraightOntoTheCanvasWithoutACopyOfIt)
{
    // A drag replots the views on every move: a copy of the canvas would be made, filled with the
    // background and copied again each time, which made a large window's maps wait.
    auto *canvas = qobject_cast<QwtPlotCanvas *>(plot->canvas());
    ASSERT_NE(canvas, nullptr);
    canvas->repaint();
    EXPECT_EQ(canvas->backingStore(), nullptr);
    // What it paints still follows each replot: the grid moves with a pan.
    const QImage before = canvas->grab().toImage();
    plot->setFittedScale({QPointF(3.37, -2.21), 20.0});
    plot->adaptScalesToSize();
    plot->replot();
    const QImage after = canvas->grab().toImage();
    EXPECT_NE(before, after);
    EXPECT_EQ(canvas->backingStore(), nullptr);
}

} // namespace
