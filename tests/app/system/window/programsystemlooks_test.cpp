// What the system design draws, read against what it is drawn on, in the program's own look: every plot's
// legend and tracker, the auto-EQ curves, the aim line of the edited system and the hover texts.

#include "app/system/autoeq/applyautoeqwidget.h"
#include "app/system/autoeq/autoeqdialog.h"
#include "app/system/autoeq/autoeqeditor.h"
#include "app/system/views/topviewwidget.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerobjecttype.h"

#include "programpages.h"
#include "programspeakers.h"
#include "support/app/contrast.h"
#include "support/app/programfixture.h"
#include "support/legendtitles.h"
#include "support/waitfor.h"

#include "zangui/eq/eqgui.h"
#include "zangui/plot/hideablelegend.h"
#include "zangui/plot/stylableplotpicker.h"
#include "support/persistentobjectaccess.h"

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

#include <algorithm>

namespace {

// The best contrast of any pixel of the rectangle against the one at its top left corner (the box's own
// background): what a reader gets from the text drawn there.
double bestContrast(const QImage &image, const QRect &rect)
{
    return Contrast::strongestIn(image, rect);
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

// Each plot of the window and its auto-EQ dialog, on its page: its legend's entries as the legend draws
// them (two listener areas, the subsystem's EQ, the auto-EQ pages' sums among them), each entry's text
// read against its box and its swatch, a line, standing out from it; and its tracker's text at the
// canvas's centre, drawn as the picker draws them, read against the box they stand in.
TEST_F(SystemLooksTest, EveryLegendAndTrackerReads)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    Qel::LoudspeakerSystemObject *line = addRkLine(window);
    ASSERT_TRUE(line);
    window->showDevice(line);
    auto *listeners = window->manager()->part<Qel::ListenerObjectsModel>();
    QStringList areas;
    for (int i = 0; i < 2; ++i) {
        const int id = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle);
        areas << Qel::readText(*listeners->listenerObject(listeners->rowById(id)), QStringLiteral("name")).toString();
    }
    auto *dialog = window->autoEqEditor()->findChild<AutoEqDialog *>();
    ASSERT_TRUE(dialog);
    dialog->showForAutoEq(nullptr);
    QCoreApplication::processEvents();

    QList<QwtPlot *> plots = window->findChildren<QwtPlot *>();
    QSet<QByteArray> legends, trackers;
    QStringList entries;
    for (QwtPlot *plot : plots) {
        const QByteArray kind = plot->metaObject()->className();
        SCOPED_TRACE(kind.toStdString());
        reveal(plot);
        if (!plot->isVisible())
            continue;
        QWidget *canvas = plot->canvas();
        if (auto *legend = plot->findChild<ZanGui::HideableLegend *>()) {
            // Beside the subsystem's page the spectrum shows its EQ ("Virtual Matrix: ...") too.
            const int editorTab = window->editorTabs()->currentIndex();
            if (kind == "Spectrum")
                window->editorTabs()->setCurrentIndex(JovSystemWindow::SubsystemTab);
            legend->showLegend();
            QwtPlotLegendItem *item = legend->legendItem();
            QImage drawn;
            QList<std::pair<QRect, const QwtPlotItem *>> boxes;
            // Until every listed curve has its entry (the spectrum's come as their curves are made).
            waitFor([&] {
                plot->replot();
                QCoreApplication::processEvents();
                drawn = canvas->grab().toImage();
                boxes = legendBoxesInOrder(item);
                return !boxes.isEmpty() && (kind != "Spectrum" || boxes.size() >= 3);
            });
            ASSERT_FALSE(boxes.isEmpty());
            const double ratio = drawn.devicePixelRatio();
            const int margin = item->itemMargin();
            for (const auto &[box, curve] : boxes) {
                const QString title = curve->title().text();
                SCOPED_TRACE(title.toStdString());
                const QRect inner = box.adjusted(margin, margin, -margin, -margin);
                const int iconWidth = curve->legendIconSize().width();
                const QRect swatch(inner.left(), inner.top(), iconWidth, inner.height());
                const QRect text = inner.adjusted(iconWidth + item->itemSpacing(), 0, 0, 0);
                const auto inImage = [ratio](const QRect &r) {
                    return QRect((QPointF(r.topLeft()) * ratio).toPoint(), r.size() * ratio);
                };
                EXPECT_GE(bestContrast(drawn, inImage(text)), 4.5) << "entry at " << box.x() << "," << box.y();
                EXPECT_GE(bestContrast(drawn, inImage(swatch)), 3.0) << "swatch at " << swatch.x() << "," << swatch.y();
                entries << title;
            }
            window->editorTabs()->setCurrentIndex(editorTab);
            legends.insert(kind);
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
    for (const QString &title : areas + QStringList{QStringLiteral("Target Response"), QStringLiteral("IIR EQ")})
        EXPECT_TRUE(entries.contains(title)) << qPrintable(title) << " not checked, only " << qPrintable(entries.join(", "));
    EXPECT_TRUE(std::any_of(entries.cbegin(), entries.cend(), [](const QString &t) { return t.startsWith("Virtual Matrix"); }))
        << "no Virtual Matrix entry";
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

// The best contrast of a pixel that a curve changes: of its colour with the curve against the one without.
double bestContrastOfChange(const QImage &with, const QImage &without)
{
    double best = 1.0;
    for (int y = 0; y < std::min(with.height(), without.height()); ++y)
        for (int x = 0; x < std::min(with.width(), without.width()); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                best = std::max(best, Contrast::ratio(with.pixelColor(x, y), without.pixelColor(x, y)));
    return best;
}

// The auto-EQ pages' sums of their EQs, drawn before anything is computed (the model page's "Target
// Response", the apply page's "IIR EQ"), stand out from the canvas as drawn, by 3:1. At 96 DPI the style's
// 1-px curve, weakened by a pixel as a curve not hovered is, was left a tenth of a pixel wide: a trace.
TEST_F(SystemLooksTest, TheAutoEqSumsStandOutAsDrawn)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    auto *dialog = window->autoEqEditor()->findChild<AutoEqDialog *>();
    ASSERT_TRUE(dialog);
    dialog->showForAutoEq(nullptr);
    QCoreApplication::processEvents();
    QStringList checked;
    for (ZanGui::EqGui *plot : dialog->findChildren<ZanGui::EqGui *>()) {
        const QByteArray kind = plot->metaObject()->className();
        if (kind != "ModelCurvePlot" && kind != "ApplyAutoEqPlot")
            continue;
        reveal(plot);
        QwtPlotCurve *sum = plot->mainCurve();
        SCOPED_TRACE(sum->title().text().toStdString());
        // The curve alone: its legend entry goes with it.
        if (auto *legend = plot->findChild<ZanGui::HideableLegend *>())
            legend->legendItem()->setVisible(false);
        plot->replot();
        const QImage with = plot->canvas()->grab().toImage();
        sum->setVisible(false);
        plot->replot();
        const QImage without = plot->canvas()->grab().toImage();
        sum->setVisible(true);
        EXPECT_GE(bestContrastOfChange(with, without), 3.0);
        checked << sum->title().text();
    }
    dialog->reject();
    checked.sort();
    EXPECT_EQ(checked.join(QStringLiteral(", ")).toStdString(), "IIR EQ, Target Response");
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
