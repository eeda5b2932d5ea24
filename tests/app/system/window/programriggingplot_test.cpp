// The rigging plot as the program's system window shows a line array in it, at the scale the program
// computes: tick labels that stand apart, and the drawing clear of the perspective box on its canvas.

#include "app/system/rigging/riggingplot.h"
#include "app/system/window/jovsystemwindow.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/plotcontrol.h"

#include "programpages.h"
#include "programspeakers.h"
#include "support/app/contrast.h"
#include "support/app/litpixels.h"
#include "support/app/programfixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QSplitter>
#include <QTest>

#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <cstdlib>
#include <map>

namespace {

class RiggingPlotProgramTest : public RkLineProgramFixture
{
protected:
    void SetUp() override
    {
        RkLineProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        plot = window->riggingPlot();
        ASSERT_TRUE(plot);
        reveal(plot);
        QTest::qWait(20);
        ASSERT_TRUE(plot->isVisible());
        ASSERT_EQ(plot->speakerObject(), line);
    }

    // The plot at the share of its splitter a user gives it (0 to 1 of the splitter's width).
    void setShare(double share)
    {
        auto *splitter = qobject_cast<QSplitter *>(plot->parentWidget());
        ASSERT_TRUE(splitter);
        const int whole = splitter->width();
        splitter->setSizes({int(whole * share), whole - int(whole * share)});
        QCoreApplication::processEvents();
        plot->grab();
    }

    RiggingPlot *plot = nullptr;
};

// The colour most pixels of the picture have: the canvas's own.
QColor mostFrequent(const QImage &image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    auto most = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > most->second)
            most = it;
    return QColor::fromRgb(most->first);
}

// The number of groups of light columns in the rows, groups closer than `gapPx` counted as one.
int groupsOfLitColumns(const QImage &image, int top, int bottom, int gapPx)
{
    int groups = 0, lastLit = -gapPx - 1;
    for (int x = 0; x < image.width(); ++x) {
        bool lit = false;
        for (int y = top; y < bottom && !lit; ++y)
            lit = LitPixels::isLit(image, x, y);
        if (!lit)
            continue;
        if (x - lastLit > gapPx)
            ++groups;
        lastLit = x;
    }
    return groups;
}

// Each major tick of the distance axis has a label of its own, a space's width at least from the next, at
// the plot's narrow and wide widths: eight labels ran together ("-0.8-0.6-0.4-0.2").
TEST_F(RiggingPlotProgramTest, TheDistanceLabelsStandApart)
{
    for (const double share : {0.0, 0.2, 0.5}) {
        SCOPED_TRACE(share);
        ASSERT_NO_FATAL_FAILURE(setShare(share));
        QwtScaleWidget *axis = plot->axisWidget(QwtPlot::xBottom);
        const QImage drawn = axis->grab().toImage();
        const QwtScaleDraw *draw = axis->scaleDraw();
        // The labels' rows: below the ticks, above the axis title.
        const int top = axis->margin() + int(draw->maxTickLength()) + draw->spacing();
        const int bottom = drawn.height() - axis->titleHeightForWidth(axis->width()) - axis->spacing();
        ASSERT_GT(bottom, top);
        const int space = axis->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        const int ticks = plot->axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick).size();
        ASSERT_GE(ticks, 2) << "a scale of one tick reads no distance";
        EXPECT_EQ(groupsOfLitColumns(drawn, top, bottom, space), ticks)
            << ticks << " labels on an axis " << axis->width() << " px wide";
    }
}

// The perspective box floats over the canvas's top left corner; the side drawing (frame, pinpoint line and
// its markers) lies below it at the plot's narrow and wide widths: the box covered the frame's left end.
TEST_F(RiggingPlotProgramTest, TheSideDrawingLiesClearOfThePerspectiveBox)
{
    ASSERT_EQ(plot->perspective(), RiggingPlot::Side);
    auto *control = plot->canvas()->findChild<ZanGui::PlotControl *>();
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->findChild<QComboBox *>());
    for (const double share : {0.0, 0.2, 0.5}) {
        SCOPED_TRACE(share);
        ASSERT_NO_FATAL_FAILURE(setShare(share));
        const QRect box = control->geometry();
        ASSERT_TRUE(control->isVisible());
        // What the canvas draws under the box: the box hidden for the picture, the fit kept.
        control->hide();
        const QImage drawn = plot->canvas()->grab().toImage();
        control->show();
        QCoreApplication::processEvents();
        const QColor background = mostFrequent(drawn);
        // The grid's lines, and where two of them cross.
        const QColor grid = Contrast::over(plot->gridColor(), background);
        const QColor crossing = Contrast::over(plot->gridColor(), grid);
        const auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
        };
        int drawing = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                if (!near(c, background) && !near(c, grid) && !near(c, crossing))
                    ++drawing;
            }
        EXPECT_EQ(drawing, 0) << "drawing pixels under the box " << box.width() << "x" << box.height() << " at "
                              << box.x() << "," << box.y();
    }
}

} // namespace
