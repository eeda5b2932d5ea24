// What the system design draws, read against what it is drawn on, in the program's own look: every plot's
// legend and tracker, the auto-EQ curves, the aim line of the edited system and the hover texts.

#include "app/system/autoeq/applyautoeqwidget.h"
#include "app/system/autoeq/autoeqdialog.h"
#include "app/system/autoeq/autoeqeditor.h"
#include "app/system/views/topviewwidget.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/autoeq/autoeqobject.h"

#include "programpages.h"
#include "programspeakers.h"
#include "support/app/contrast.h"
#include "support/app/programfixture.h"

#include "zangui/plot/hideablelegend.h"
#include "zangui/plot/stylableplotpicker.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <QToolTip>

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_legenditem.h>

namespace {

// The best contrast of any pixel of the rectangle against the one at its top left corner (the box's own
// background): what a reader gets from the text drawn there.
double bestContrast(const QImage &image, const QRect &rect)
{
    const QRect inside = rect.intersected(image.rect());
    if (inside.isEmpty())
        return 1.0;
    const QColor background = image.pixelColor(inside.topLeft());
    double best = 1.0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, Contrast::ratio(image.pixelColor(x, y), background));
    return best;
}

class SystemLooksTest : public ProgramFixture
{
protected:
    JovSystemWindow *open()
    {
        auto *window = qobject_cast<JovSystemWindow *>(openSystemDesign());
        EXPECT_TRUE(window);
        return window;
    }
};

// Each plot of the window and its auto-EQ dialog, on its page: its legend's entries (a curve of its own
// laid in, its icon invisible, so only the text can stand out) and its tracker's text at the canvas's
// centre, drawn as the picker draws them, read against the box they stand in.
TEST_F(SystemLooksTest, EveryLegendAndTrackerReads)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    Qel::LoudspeakerSystemObject *line = addRkLine(window);
    ASSERT_TRUE(line);
    window->showDevice(line);
    auto *dialog = window->autoEqEditor()->findChild<AutoEqDialog *>();
    ASSERT_TRUE(dialog);
    dialog->showForAutoEq(nullptr);
    QCoreApplication::processEvents();

    QList<QwtPlot *> plots = window->findChildren<QwtPlot *>();
    QSet<QByteArray> legends, trackers;
    for (QwtPlot *plot : plots) {
        const QByteArray kind = plot->metaObject()->className();
        SCOPED_TRACE(kind.toStdString());
        reveal(plot);
        if (!plot->isVisible())
            continue;
        QWidget *canvas = plot->canvas();
        if (auto *legend = plot->findChild<ZanGui::HideableLegend *>()) {
            // The probe's entry alone: the other entries' icons are coloured lines.
            QList<QwtPlotItem *> listed;
            for (QwtPlotItem *item : plot->itemList())
                if (item->testItemAttribute(QwtPlotItem::Legend)) {
                    listed.append(item);
                    item->setItemAttribute(QwtPlotItem::Legend, false);
                }
            auto *probe = new QwtPlotCurve(QStringLiteral("Probe Curve Title"));
            probe->setPen(QPen(Qt::transparent));
            probe->attach(plot);
            legend->showLegend();
            plot->replot();
            QCoreApplication::processEvents();
            const QImage drawn = canvas->grab().toImage();
            const QRect box = legend->legendItem()->geometry(canvas->contentsRect());
            ASSERT_FALSE(box.isEmpty());
            EXPECT_GE(bestContrast(drawn, box.adjusted(1, 1, -1, -1)), 4.5) << "legend at " << box.x() << "," << box.y();
            legends.insert(kind);
            probe->detach();
            delete probe;
            for (QwtPlotItem *item : listed)
                item->setItemAttribute(QwtPlotItem::Legend, true);
        }
        for (auto *picker : canvas->findChildren<ZanGui::StylablePlotPicker *>()) {
            // A point with a tracker text: over an item some views leave it to the item's label.
            const QRect area = canvas->contentsRect();
            for (const QPoint at : {area.center(), QPoint(area.width() / 4, area.height() * 3 / 4),
                                    QPoint(area.width() * 3 / 4, area.height() * 3 / 4)}) {
                QImage drawn = canvas->grab().toImage();
                QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(canvas, &move);
                const QRect box = picker->trackerRect(picker->trackerFont());
                if (box.isEmpty())
                    continue;
                {
                    QPainter painter(&drawn);
                    picker->drawTracker(&painter);
                }
                EXPECT_GE(bestContrast(drawn, box), 4.5) << "tracker at " << box.x() << "," << box.y();
                trackers.insert(kind);
                break;
            }
        }
    }
    dialog->reject();
    for (const char *kind : {"Spectrum", "ApplyAutoEqPlot", "ModelCurvePlot"})
        EXPECT_TRUE(legends.contains(kind)) << kind << " not checked";
    for (const char *kind : {"Spectrum", "TopViewWidget", "DelayAlignmentPlot", "RiggingPlot"})
        EXPECT_TRUE(trackers.contains(kind)) << kind << " not checked";
}

// The colours of the apply page's curves stand out from the canvas as lines must (3:1).
TEST_F(SystemLooksTest, AutoEqCurvesStandOutFromTheCanvas)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    auto *apply = window->autoEqEditor()->findChild<ApplyAutoEqWidget *>();
    ASSERT_TRUE(apply);
    reveal(apply);
    auto *plot = apply->findChild<QwtPlot *>();
    ASSERT_TRUE(plot);
    const QColor canvas = Contrast::behind(plot->canvas());
    const struct
    {
        const char *name;
        QColor colour;
    } curves[] = {{"Model", apply->modelCurveColor()}, {"FIR", apply->firCurveColor()},
                  {"Target Response", apply->targetCurveColor()}, {"Result", apply->resultCurveColor()}};
    for (const auto &curve : curves)
        EXPECT_GE(Contrast::ratio(curve.colour, canvas), 3.0) << curve.name << " " << qPrintable(curve.colour.name());
}

// The edited system's aim line in the top view, drawn on the canvas: 3:1 at least.
TEST_F(SystemLooksTest, TheEditedSystemsAimLineStandsOut)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    Qel::LoudspeakerSystemObject *line = addRkLine(window);
    ASSERT_TRUE(line);
    window->showDevice(line);
    TopViewWidget *view = window->topView();
    reveal(view);
    view->fitToScenario();
    QCoreApplication::processEvents();
    const QLineF aim = line->aimLine(5.0);
    const QPointF from(view->canvasMap(QwtPlot::xBottom).transform(aim.p1().x()),
                       view->canvasMap(QwtPlot::yLeft).transform(aim.p1().y()));
    const QPointF to(view->canvasMap(QwtPlot::xBottom).transform(aim.p2().x()),
                     view->canvasMap(QwtPlot::yLeft).transform(aim.p2().y()));
    const QImage drawn = view->canvas()->grab().toImage();
    const double ratio = drawn.devicePixelRatio();
    // From clear of the system's icon to the canvas's edge: the best pixel across the line at each step.
    const QColor background = Contrast::behind(view->canvas());
    const QLineF along(from, to);
    ASSERT_GT(along.length(), 60.0);
    double worst = 21.0;
    int steps = 0;
    for (double px = 40.0; px < along.length(); px += 5.0) {
        const QPointF at = along.pointAt(px / along.length());
        if (!QRectF(view->canvas()->contentsRect()).adjusted(3, 3, -3, -3).contains(at))
            break;
        double best = 1.0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                best = std::max(best, Contrast::ratio(drawn.pixelColor(((at + QPointF(dx, dy)) * ratio).toPoint()), background));
        worst = std::min(worst, best);
        ++steps;
    }
    ASSERT_GE(steps, 4);
    EXPECT_GE(worst, 3.0);
}

// A hover text floats over the dark windows in their own look: a dark box with light text.
TEST_F(SystemLooksTest, HoverTextsReadInTheDarkLook)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    QToolTip::showText(window->mapToGlobal(QPoint(50, 50)), QStringLiteral("Hover Text To Read"), window);
    QWidget *tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        return tip != nullptr;
    }));
    const QImage drawn = tip->grab().toImage();
    const QRect inside = drawn.rect().adjusted(3, 3, -3, -3);
    const QColor background = drawn.pixelColor(inside.topLeft());
    EXPECT_LE(Contrast::luminance(background), Contrast::luminance(QColor(0x44, 0x44, 0x44)))
        << qPrintable(background.name());
    EXPECT_GE(bestContrast(drawn, inside), 4.5);
    QToolTip::hideText();
}

} // namespace
