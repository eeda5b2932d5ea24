// The designer as the program opens it on a 1920x1200 screen, at the resolution of the run (96 DPI, and
// 192 DPI in the _scale2 runs, where the program takes its scale from the screen): every row of the project
// column keeps the height it needs, the plots keep drawing areas their axes can be read on, the columns stay
// where they are when the page changes or a filter row comes, and what is drawn reads on the dark look.

#include "app/common/windowplacement.h"
#include "app/designer/editors/eqeditor.h"
#include "app/designer/pages/crossoverconfigurationwidget.h"
#include "app/designer/pages/targetfrplot.h"
#include "app/designer/plots/eqplot.h"
#include "app/designer/plots/extracurvepicker.h"
#include "app/designer/plots/fircoeffplot.h"
#include "app/designer/plots/groupdelayplot.h"
#include "app/designer/plots/phaseplot.h"
#include "app/designer/plots/phaseplotcontrol.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/plots/plotgroupcontrol.h"
#include "app/designer/window/designerpagefilling.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectmanagementui.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/programrun.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"
#include "zangui/eq/eqgui.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/plot/frequencyscale.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/accordeonwidget.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QLayout>
#include <QHeaderView>
#include <QScrollBar>

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_picker.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <cmath>
#include <iostream>

namespace {

const QRect Screen1920x1200(0, 0, 1920, 1200);
// A window manager's frame (openbox's: borders, a title bar, a bottom handle).
const QMargins TypicalFrame(1, 20, 1, 5);

class DesignerRoomProgramTest : public ProgramFixture
{
protected:
    // The designer at the size it opens with on that screen, its frame inside the screen.
    JovDeveloperWindow *openOnTheScreen()
    {
        auto *window = qobject_cast<JovDeveloperWindow *>(openDesigner());
        if (!window)
            return nullptr;
        const QSize minimum = window->minimumSize().boundedTo(Screen1920x1200.marginsRemoved(TypicalFrame).size());
        const QRect opening = WindowPlacement::fitted(Screen1920x1200, ZanGui::Scaler().size(QSize(1280, 800)), minimum);
        window->resize(WindowPlacement::frameInside(Screen1920x1200, TypicalFrame, opening, minimum).size());
        settle();
        return window;
    }

    static void settle() { QTest::qWait(150); }

    void switchDeviceType(JovDeveloperWindow *window, int type)
    {
        if (run().presetManager()->currentDeviceTypeId() == Zan::DeviceTypeId(type))
            return;
        prompter.answer(QStringLiteral("Start a new Project"));
        window->projectManagement()->trySwitchDeviceId(Zan::DeviceTypeId(type));
        ASSERT_TRUE(waitFor([&] { return run().presetManager()->currentDeviceTypeId() == Zan::DeviceTypeId(type); },
                            10000));
        QTest::qWait(500);
    }

    static QRect rectIn(const QWidget *widget, const QWidget *top)
    {
        return QRect(widget->mapTo(top, QPoint(0, 0)), widget->size());
    }
};


// Where the columns stand in the window: the project column, the pages, the curves list, the plots.
QList<QRect> columnRects(JovDeveloperWindow *window)
{
    QList<QRect> rects;
    for (QWidget *column : {window->leftColumn(), static_cast<QWidget *>(window->tabWidget()),
                            static_cast<QWidget *>(window->plotGroup()->control()),
                            static_cast<QWidget *>(window->plotGroup()->findChild<ZanGui::AccordeonWidget *>())})
        rects.append(QRect(column->mapTo(window, QPoint(0, 0)), column->size()));
    return rects;
}

std::string describe(const QList<QRect> &rects)
{
    std::string text;
    for (const QRect &r : rects)
        text += " x " + std::to_string(r.x()) + " w " + std::to_string(r.width()) + ";";
    return text;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Why the plot cannot be read: vertical axis labels closer than a quarter of their height, cut off by the
// plot's edge or covered by the canvas, a rotated title longer than its axis, or frequency labels that run
// into each other; empty when it reads.
QString unreadable(const QwtPlot *plot)
{
    QStringList why;
    for (int axis : {QwtPlot::yLeft, QwtPlot::yRight}) {
        if (!plot->axisEnabled(axis))
            continue;
        const QwtScaleWidget *scale = plot->axisWidget(axis);
        const QFont font = scale->font();
        const QList<double> ticks = plot->axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick);
        for (int k = 1; k < ticks.size(); ++k) {
            const QRect a = scale->scaleDraw()->boundingLabelRect(font, ticks.at(k - 1));
            const QRect b = scale->scaleDraw()->boundingLabelRect(font, ticks.at(k));
            const int gap = qMax(a.top(), b.top()) - qMin(a.bottom(), b.bottom()) - 1;
            if (gap < a.height() / 4)
                why << QStringLiteral("labels %1 and %2 %3 px apart").arg(ticks.at(k - 1)).arg(ticks.at(k)).arg(gap);
        }
        for (double value : ticks) {
            const QRect label = scale->scaleDraw()->boundingLabelRect(font, value);
            const QRect inPlot(scale->mapTo(plot, label.topLeft()), label.size());
            if (!plot->rect().contains(inPlot) || plot->canvas()->geometry().intersects(inPlot))
                why << QStringLiteral("label %1 at %2 cut off or under the canvas at %3 in a plot of %4x%5")
                           .arg(value)
                           .arg(rectText(inPlot), rectText(plot->canvas()->geometry()))
                           .arg(plot->width())
                           .arg(plot->height());
        }
        const QwtText title = scale->title();
        const int titleLength = int(title.textSize(title.font()).width());
        if (!title.isEmpty() && titleLength > scale->height())
            why << QStringLiteral("title '%1' %2 px on an axis of %3").arg(title.text()).arg(titleLength).arg(scale->height());
    }
    const QwtScaleWidget *bottom = plot->axisWidget(QwtPlot::xBottom);
    if (const auto *frequencies = dynamic_cast<const ZanGui::FrequencyScaleDraw *>(bottom->scaleDraw())) {
        QRect previous;
        for (double value : plot->axisScaleDiv(QwtPlot::xBottom).ticks(QwtScaleDiv::MajorTick)) {
            if (!frequencies->isLabelShown(bottom->font(), value))
                continue;
            const QRect own = frequencies->boundingLabelRect(bottom->font(), value);
            if (!previous.isNull() && own.left() <= previous.right() + 1)
                why << QStringLiteral("frequency label %1 touches the one before").arg(value);
            previous = own;
        }
    }
    return why.join(QStringLiteral("; "));
}

// The project column of a type-141 and a type-135 project (the latter with its output routing): once, at
// 192 DPI, the vendor, model id and model name rows were squeezed to a few pixels over each other, the
// preset list showed one row and the routing's phase buttons overlapped, the last one cut.
TEST_F(DesignerRoomProgramTest, TheProjectColumnsRowsKeepTheirHeight)
{
    JovDeveloperWindow *window = openOnTheScreen();
    ASSERT_TRUE(window);
    QStringList always{QStringLiteral("vendorLabel"),  QStringLiteral("vendorComboBox"), QStringLiteral("idLabel"),
                       QStringLiteral("modelIdSpinBox"), QStringLiteral("modelLabel"),   QStringLiteral("modelNameEdit"),
                       QStringLiteral("presetList"),     QStringLiteral("newButton")};
    QStringList routing;
    for (int i = 1; i <= 6; ++i)
        routing << QStringLiteral("chBox_%1").arg(i) << QStringLiteral("label_%1").arg(i)
                << QStringLiteral("phaseButton_%1").arg(i);
    const struct {
        int type;
        bool withRouting;
    } cases[] = {{141, false}, {135, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        switchDeviceType(window, c.type);
        settle();
        QWidget *column = window->leftColumn();
        auto *scroll = qobject_cast<QScrollArea *>(column);
        QWidget *content = scroll ? scroll->widget() : column;
        QStringList names = always;
        if (c.withRouting)
            names += routing;
        QList<QWidget *> rows;
        for (const QString &name : qAsConst(names)) {
            auto *widget = column->findChild<QWidget *>(name);
            ASSERT_TRUE(widget) << name.toStdString();
            ASSERT_TRUE(widget->isVisibleTo(window)) << name.toStdString();
            rows.append(widget);
            EXPECT_GE(widget->height(), widget->minimumSizeHint().height())
                << name.toStdString() << " squeezed to " << widget->height();
        }
        for (int a = 0; a < rows.size(); ++a)
            for (int b = a + 1; b < rows.size(); ++b)
                EXPECT_FALSE(rectIn(rows.at(a), content).intersects(rectIn(rows.at(b), content)))
                    << rows.at(a)->objectName().toStdString() << " overlaps " << rows.at(b)->objectName().toStdString();
        auto *list = column->findChild<QListView *>(QStringLiteral("presetList"));
        ASSERT_GT(list->model()->rowCount(), 0);
        const int row = list->visualRect(list->model()->index(0, list->modelColumn())).height();
        ASSERT_GT(row, 0);
        EXPECT_GE(list->viewport()->height(), 3 * row) << "the preset list shows three rows";

        if (c.withRouting) {
            auto *box = qobject_cast<QWidget *>(column->findChild<QWidget *>(QStringLiteral("JovChannelEditor"))->parent());
            for (int i = 1; i <= 6; ++i) {
                auto *phase = column->findChild<QWidget *>(QStringLiteral("phaseButton_%1").arg(i));
                EXPECT_TRUE(box->contentsRect().contains(rectIn(phase, box))) << "phase button " << i << " cut";
                // Each can be reached: scrolled to, it is on the screen.
                if (scroll)
                    scroll->ensureWidgetVisible(phase, 0, 0);
                settle();
                EXPECT_FALSE(phase->visibleRegion().isEmpty()) << "phase button " << i << " out of reach";
            }
        }
    }
}

// The least height of a designer plot's drawing area that reads, in design pixels (at 192 DPI Phase's was
// 149 px, FIR Coeffs' 160, the amplitude plot's 231).
constexpr int ReadableCanvasHeight = 100;

// The plots' drawing areas at both resolutions, with Phase and FIR Coeffs opened too: at 192 DPI the
// amplitude plot was 196 px tall, opening Phase or FIR Coeffs squeezed it to about 100 px with its labels
// stacked and the group delay's title cut; the Target Responses plot kept its 96-DPI height. Later the
// amplitude plot's canvas covered its gain axis there, which showed halves of "30" and "-30".
TEST_F(DesignerRoomProgramTest, ThePlotsKeepDrawingAreasThatRead)
{
    JovDeveloperWindow *window = openOnTheScreen();
    ASSERT_TRUE(window);
    PlotGroup *plots = window->plotGroup();
    auto *accordeon = plots->findChild<ZanGui::AccordeonWidget *>();
    ASSERT_TRUE(accordeon);
    const QList<QwtPlot *> all{plots->eqPlot(), plots->phasePlot(), plots->groupDelayPlot(), plots->firCoeffPlot()};
    const struct {
        const char *opened;
        QList<QwtPlot *> open;
    } cases[] = {{"as it opens", {plots->eqPlot(), plots->groupDelayPlot()}},
                 {"Phase", {plots->eqPlot(), plots->phasePlot(), plots->groupDelayPlot()}},
                 {"FIR Coeffs", {plots->eqPlot(), plots->groupDelayPlot(), plots->firCoeffPlot()}},
                 {"all", all}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opened);
        for (QwtPlot *plot : all)
            accordeon->setWidgetOpen(plot, c.open.contains(plot));
        settle();
        for (QwtPlot *plot : c.open) {
            SCOPED_TRACE(plot->metaObject()->className());
            ASSERT_TRUE(plot->isVisibleTo(window));
            const QString why = unreadable(plot);
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
            // As tall as the amplitude plot's, about: the column scrolls and has the room.
            EXPECT_GE(plot->canvas()->height(), ZanGui::Scaler().px(ReadableCanvasHeight));
            std::cout << "[ figures ] " << c.opened << ": " << plot->metaObject()->className() << " drawing area "
                      << plot->canvas()->width() << "x" << plot->canvas()->height() << " at "
                      << ZanGui::Scaler::factor << "\n";
        }
    }

    window->tabWidget()->setCurrentIndex(2);
    settle();
    auto *crossover = window->findChild<CrossoverConfigurationWidget *>();
    ASSERT_TRUE(crossover);
    TargetFrPlot *target = crossover->targetPlot(0);
    ASSERT_TRUE(target);
    if (!target->isVisibleTo(window)) {
        crossover->typeBox()->setCurrentIndex(4);
        settle();
    }
    ASSERT_TRUE(target->isVisibleTo(window));
    const QString why = unreadable(target);
    EXPECT_TRUE(why.isEmpty()) << "Target Responses: " << why.toStdString();
    std::cout << "[ figures ] Target Responses drawing area " << target->canvas()->width() << "x"
              << target->canvas()->height() << "\n";
}

// The Phase plot's corner controls (the offset box, "Offset", the automatic box and "= Latency") lie whole
// on its drawing area and cover at most a third of its height: at 192 DPI, on a drawing area 149 px tall,
// their two rows covered more and "= Latency" lost its descenders.
TEST_F(DesignerRoomProgramTest, ThePhaseControlsAreWholeOnTheirPlot)
{
    JovDeveloperWindow *window = openOnTheScreen();
    ASSERT_TRUE(window);
    PlotGroup *plots = window->plotGroup();
    auto *accordeon = plots->findChild<ZanGui::AccordeonWidget *>();
    ASSERT_TRUE(accordeon);
    QwtPlot *phase = plots->phasePlot();
    accordeon->setWidgetOpen(phase, true);
    settle();
    ASSERT_TRUE(phase->isVisibleTo(window));
    // Scrolled to, as the user does when the column is taller than the window.
    for (QWidget *up = phase->parentWidget(); up; up = up->parentWidget())
        if (auto *column = qobject_cast<QScrollArea *>(up)) {
            column->ensureWidgetVisible(phase, 0, 0);
            break;
        }
    settle();
    auto *control = phase->canvas()->findChild<PhasePlotControl *>();
    ASSERT_TRUE(control && control->isVisibleTo(window));
    const QRect onCanvas(control->mapTo(phase->canvas(), QPoint(0, 0)), control->size());
    std::cout << "[ figures ] phase controls " << rectText(onCanvas).toStdString() << " on a drawing area "
              << phase->canvas()->width() << "x" << phase->canvas()->height() << " at " << ZanGui::Scaler::factor << "\n";
    EXPECT_TRUE(phase->canvas()->rect().contains(onCanvas)) << "controls at " << rectText(onCanvas).toStdString();
    EXPECT_LE(3 * onCanvas.height(), phase->canvas()->height()) << "controls " << onCanvas.height() << " px tall";
    int texts = 0;
    for (QWidget *part : control->findChildren<QWidget *>()) {
        if (!part->isVisibleTo(window) || !(qobject_cast<QLabel *>(part) || qobject_cast<QAbstractButton *>(part)
                                             || qobject_cast<QAbstractSpinBox *>(part)))
            continue;
        const auto *label = qobject_cast<QLabel *>(part);
        SCOPED_TRACE(label ? label->text().toStdString() : std::string(part->metaObject()->className()));
        ++texts;
        // Seen whole, as tall as its text's line.
        EXPECT_EQ(part->visibleRegion().boundingRect(), part->rect()) << "cut by the control or the canvas";
        if (label) {
            EXPECT_GE(label->height(), label->fontMetrics().height()) << "the descenders cut";
        }
    }
    EXPECT_GE(texts, 4);
}

// The curve list shows whole rows, at least five or all it has: at 192 DPI it showed two and a half.
TEST_F(DesignerRoomProgramTest, TheCurveListShowsWholeRows)
{
    JovDeveloperWindow *window = openOnTheScreen();
    ASSERT_TRUE(window);
    PlotGroupControl *control = window->plotGroup()->control();
    auto *list = control->findChild<QScrollArea *>();
    ASSERT_TRUE(list);
    QList<QWidget *> rows;
    for (QWidget *row : list->widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (row->isVisibleTo(list->widget()) && (qobject_cast<QCheckBox *>(row) || qobject_cast<QLabel *>(row)))
            rows.append(row);
    ASSERT_GE(rows.size(), 3);
    int whole = 0;
    for (QWidget *row : qAsConst(rows))
        // Whole from top to bottom (a row wider than the list is cut by its width, not by the list's height).
        if (const int top = row->mapTo(list->viewport(), QPoint(0, 0)).y(); top >= 0 && top + row->height() <= list->viewport()->height())
            ++whole;
    EXPECT_GE(whole, qMin(5, int(rows.size()))) << "of " << rows.size() << " rows, viewport " << list->viewport()->height();
}

// One frequency lies at one x in the plot column: at 96 DPI 20 kHz lay 47 px further left in Group Delay
// than in Amplitude, 20 Hz at the same x.
TEST_F(DesignerRoomProgramTest, TheFrequencyAxesLineUp)
{
    JovDeveloperWindow *window = openOnTheScreen();
    ASSERT_TRUE(window);
    PlotGroup *plots = window->plotGroup();
    auto *accordeon = plots->findChild<ZanGui::AccordeonWidget *>();
    ASSERT_TRUE(accordeon);
    accordeon->setWidgetOpen(plots->phasePlot(), true);
    settle();
    const auto xOf = [accordeon](const QwtPlot *plot, double hz) {
        const int x = int(std::lround(plot->canvasMap(QwtPlot::xBottom).transform(hz)));
        return plot->canvas()->mapTo(accordeon, QPoint(x, 0)).x();
    };
    for (const double hz : {20.0, 1000.0, 20000.0}) {
        SCOPED_TRACE(hz);
        const int amplitude = xOf(plots->eqPlot(), hz);
        for (const QwtPlot *plot : {static_cast<const QwtPlot *>(plots->phasePlot()),
                                    static_cast<const QwtPlot *>(plots->groupDelayPlot())})
            EXPECT_NEAR(xOf(plot, hz), amplitude, 1) << plot->metaObject()->className();
    }
}

// A value label shown at the pointer goes when the plot column is scrolled under the resting pointer with
// the wheel: it stayed, naming a frequency and level the pointer no longer was at.
TEST_F(DesignerRoomProgramTest, TheValueAtThePointerGoesWhenTheColumnScrolls)
{
    JovDeveloperWindow *window = openOnTheScreen();
    ASSERT_TRUE(window);
    PlotGroup *plots = window->plotGroup();
    auto *accordeon = plots->findChild<ZanGui::AccordeonWidget *>();
    ASSERT_TRUE(accordeon);
    for (QwtPlot *plot : {static_cast<QwtPlot *>(plots->phasePlot()), static_cast<QwtPlot *>(plots->firCoeffPlot())})
        accordeon->setWidgetOpen(plot, true);
    settle();
    auto *column = qobject_cast<QScrollArea *>(accordeon->parentWidget()->parentWidget());
    ASSERT_TRUE(column);
    ASSERT_GT(column->verticalScrollBar()->maximum(), 0) << "the column has nothing to scroll";
    QWidget *canvas = plots->groupDelayPlot()->canvas();
    auto *picker = canvas->findChild<QwtPicker *>();
    ASSERT_TRUE(picker);
    const QPoint at = canvas->rect().center();
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    ASSERT_EQ(picker->trackerPosition(), at) << "the label shows at the pointer";
    ASSERT_FALSE(picker->trackerRect(picker->trackerFont()).isEmpty());
    const int before = column->verticalScrollBar()->value();
    const QPoint inColumn = canvas->mapTo(column->viewport(), at);
    QWheelEvent wheel(QPointF(inColumn), QPointF(canvas->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(column->viewport(), &wheel);
    settle();
    ASSERT_NE(column->verticalScrollBar()->value(), before) << "the wheel scrolled the column";
    EXPECT_TRUE(picker->trackerRect(picker->trackerFont()).isEmpty()) << "the label stays where the plot was";
}

// The EQ editors' gain axes show only labels that stand apart: at 192 DPI the Master EQ editor's plot, 175
// px tall, had nine touching labels.
TEST_F(DesignerRoomProgramTest, TheEqEditorsGainLabelsStandApart)
{
    JovDeveloperWindow *window = openOnTheScreen();
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor([window] { return window->pageFilling()->arePagesFilled(); }, 20000));
    QTabWidget *tabs = window->tabWidget();
    int shown = 0;
    for (int page = 0; page < tabs->count(); ++page) {
        SCOPED_TRACE(tabs->tabText(page).toStdString());
        tabs->setCurrentIndex(page);
        settle();
        for (ZanGui::EqGui *plot : tabs->currentWidget()->findChildren<ZanGui::EqGui *>()) {
            if (!plot->isVisibleTo(window))
                continue;
            ++shown;
            const QString why = unreadable(plot);
            EXPECT_TRUE(why.isEmpty()) << why.toStdString() << " in a drawing area " << plot->canvas()->height()
                                       << " px tall";
        }
    }
    EXPECT_GT(shown, 0) << "no EQ editor shown";
}

// What the curve list shows: its height and the rows whole in it, top to bottom.
struct ShownList {
    int heightPx = 0;
    int wholeRows = 0;
    bool operator==(const ShownList &o) const { return heightPx == o.heightPx && wholeRows == o.wholeRows; }
};

std::ostream &operator<<(std::ostream &out, const ShownList &list)
{
    return out << list.heightPx << " px, " << list.wholeRows << " whole rows";
}

ShownList shownList(JovDeveloperWindow *window)
{
    auto *list = window->plotGroup()->control()->findChild<QScrollArea *>();
    ShownList shown;
    if (!list)
        return shown;
    shown.heightPx = list->viewport()->height();
    for (QWidget *row : list->widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (row->isVisibleTo(list->widget()) && (qobject_cast<QCheckBox *>(row) || qobject_cast<QLabel *>(row)))
            if (const int top = row->mapTo(list->viewport(), QPoint(0, 0)).y();
                top >= 0 && top + row->height() <= list->viewport()->height())
                ++shown.wholeRows;
    return shown;
}

// The curve list keeps the height a fresh window gives it after File › New Project and after a device-type
// change with a new project: at 192 DPI it once shrank from five rows to two, the output curves behind a
// tiny scroll box.
TEST_F(DesignerRoomProgramTest, TheCurveListKeepsItsHeightAfterANewProject)
{
    JovDeveloperWindow *window = openOnTheScreen();
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor([window] { return window->pageFilling()->arePagesFilled(); }, 20000));
    settle();
    const ShownList fresh = shownList(window);
    ASSERT_GT(fresh.wholeRows, 0);
    QAction *newProject = menuAction(window, {QStringLiteral("&File"), QStringLiteral("New Project")});
    ASSERT_TRUE(newProject);
    newProject->trigger();
    settle();
    EXPECT_EQ(shownList(window), fresh) << "after New Project";

    for (const int type : {135, 176, 141}) {
        SCOPED_TRACE(type);
        switchDeviceType(window, type);
        settle();
        const ShownList changed = shownList(window);
        // The same project as a later run opens it, in a fresh window.
        startAgain();
        window = openOnTheScreen();
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitFor([window] { return window->pageFilling()->arePagesFilled(); }, 20000));
        settle();
        ASSERT_EQ(run().presetManager()->currentDeviceTypeId(), Zan::DeviceTypeId(type));
        EXPECT_EQ(changed, shownList(window)) << "after the type change, and in a fresh window";
    }
}

// The columns stay where they are from the page the designer opens on to the crossover page, when Custom is
// chosen and when its filter rows come, and each row is whole in its table and the table in its page: at
// 192 DPI the row's remove button was a third cut off at the page's edge; then choosing Custom and the
// first row still widened the page by what their cells need (at 96 DPI the curves column moved by 11 px),
// and a page filled while hidden moved the project column once it was shown.
TEST_F(DesignerRoomProgramTest, TheColumnsStayWhereTheyAre)
{
    JovDeveloperWindow *window = openOnTheScreen();
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor([window] { return window->pageFilling()->arePagesFilled(); }, 20000));
    QTabWidget *tabs = window->tabWidget();
    tabs->setCurrentIndex(0);
    settle();
    const QList<QRect> first = columnRects(window);
    std::cout << "[ figures ] columns on " << tabs->tabText(0).toStdString() << ":" << describe(first) << " at "
              << ZanGui::Scaler::factor << "\n";
    const auto expectInPlace = [&](const char *step) {
        const QList<QRect> now = columnRects(window);
        EXPECT_TRUE(now == first) << step << ": before:" << describe(first) << " now:" << describe(now);
        // At the program's own font the shown page fits its column: nothing of it behind a sideways scroll.
        const auto *scroll = tabs->currentWidget()->findChild<QScrollArea *>();
        ASSERT_TRUE(scroll);
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width())
            << step << ": the page needs " << scroll->widget()->width() << " px in a column of "
            << scroll->viewport()->width();
    };
    for (int page = 1; page < tabs->count(); ++page) {
        SCOPED_TRACE(tabs->tabText(page).toStdString());
        tabs->setCurrentIndex(page);
        settle();
        expectInPlace("page shown");
    }

    tabs->setCurrentIndex(2);
    settle();
    expectInPlace("Crossover");
    auto *crossover = window->findChild<CrossoverConfigurationWidget *>();
    ASSERT_TRUE(crossover);
    crossover->typeBox()->setCurrentIndex(4);
    settle();
    expectInPlace("Custom chosen");
    QGroupBox *iir = crossover->iirGroup(0);
    ASSERT_TRUE(iir);
    ASSERT_TRUE(iir->isVisibleTo(window));
    auto *editor = iir->findChild<EqEditor *>();
    ASSERT_TRUE(editor);
    QTableView *table = editor->tableView();
    for (int added = 1; added <= 3; ++added) {
        SCOPED_TRACE(added);
        const int before = table->model()->rowCount();
        editor->addElement();
        settle();
        ASSERT_EQ(table->model()->rowCount(), before + 1);
        expectInPlace("filter added");
        const int row = table->model()->rowCount() - 1;
        table->scrollTo(table->model()->index(row, 0));
        settle();
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            if (table->isColumnHidden(column))
                continue;
            const QRect cell = table->visualRect(table->model()->index(row, column));
            EXPECT_TRUE(table->viewport()->rect().contains(cell))
                << "column " << column << " at " << cell.x() << "+" << cell.width() << " of "
                << table->viewport()->width();
        }
        // The page shows the table whole, its last column (the remove button) too.
        QWidget *page = tabs->currentWidget();
        auto *pageScroll = page->findChild<QScrollArea *>();
        ASSERT_TRUE(pageScroll);
        const QRect inViewport(table->mapTo(pageScroll->viewport(), QPoint(0, 0)), table->size());
        EXPECT_GE(inViewport.left(), 0) << "the table starts left of its page";
        EXPECT_LE(inViewport.right(), pageScroll->viewport()->rect().right()) << "the table stands out of its page";
    }
}

} // namespace
