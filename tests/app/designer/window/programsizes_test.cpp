// The designer as the program opens it on a 1920x1200 screen at 96 and 192 DPI: it fits the screen, at its
// opening size every column is whole and its response plots keep a readable width, and every text a label,
// a box or a table header shows fits the room the window gives it.

#include "app/common/windowplacement.h"
#include "app/designer/document/configurationglassoverlay.h"
#include "app/designer/editors/eqeditor.h"
#include "app/designer/editors/limitereditor.h"
#include "app/designer/pages/basicconfigurationwidget.h"
#include "app/designer/plots/eqplot.h"
#include "app/designer/plots/extracurvepicker.h"
#include "app/designer/plots/groupdelayplot.h"
#include "app/designer/plots/phaseplot.h"
#include "app/designer/plots/phaseplotcontrol.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/plots/plotgroupcontrol.h"
#include "app/designer/widgets/jovdevglassoverlay.h"
#include "app/designer/window/designerpagefilling.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "support/app/assumedframe.h"
#include "support/app/programfixture.h"
#include "support/waitfor.h"

#include <algorithm>
#include "zangui/input/cautiousboxes.h"
#include "zangui/scaling/scaler.h"
#include "zangui/widgets/accordeonwidget.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

#include <qwt_plot.h>

#include <functional>

namespace {

// The program at the scale it computes from the screen (96 DPI here, 192 in the suites' scale-2 run) and the
// desktop's font.
class DesignerSizesTest : public ProgramFixture
{
};
class DesignerTextsTest : public ProgramFixture
{
};
class DesignerDialogSizesTest : public ProgramFixture
{
};

const QRect Screen1920x1200(0, 0, 1920, 1200);
// A window manager's frame (openbox's: borders, a title bar, a bottom handle).
const QMargins TypicalFrame(1, 20, 1, 5);

// The client size the designer gets on that screen: its opening size, its frame brought inside the screen,
// as the program places it: a minimum larger than the room is lowered to it, whatever the contents need.
QSize openingClientSize(const QWidget *window)
{
    const QSize minimum = window->minimumSize().boundedTo(Screen1920x1200.marginsRemoved(TypicalFrame).size());
    const QRect opening = WindowPlacement::fitted(Screen1920x1200, ZanGui::Scaler().size(QSize(1280, 800)), minimum);
    return WindowPlacement::frameInside(Screen1920x1200, TypicalFrame, opening, minimum).size();
}

bool shownIn(QWidget *widget, QWidget *top)
{
    return widget->isVisibleTo(top) && widget->width() > 0;
}

// Why widget is not shown whole in top: a widget on the way up narrower than its minimum (its contents are
// cut) or standing out of its parent's width; empty when whole.
QString notWhole(const QWidget *widget, const QWidget *top)
{
    for (const QWidget *w = widget; w != top; w = w->parentWidget()) {
        const int minimum = qMax(w->minimumWidth(), w->minimumSizeHint().width());
        if (w->width() < minimum)
            return QStringLiteral("%1 is %2 px wide, needs %3")
                .arg(w->metaObject()->className())
                .arg(w->width())
                .arg(minimum);
        if (w->geometry().right() > w->parentWidget()->contentsRect().right())
            return QStringLiteral("%1 ends at %2, its parent at %3")
                .arg(w->metaObject()->className())
                .arg(w->mapTo(top, QPoint(w->width() - 1, 0)).x())
                .arg(w->parentWidget()->mapTo(top, w->parentWidget()->contentsRect().topRight()).x());
    }
    return {};
}

// The designer's shown columns, each whole inside its client width or not.
QList<QWidget *> designerColumns(JovDeveloperWindow *window)
{
    PlotGroup *plots = window->plotGroup();
    return {window->leftColumn(), window->tabWidget(), plots->control(), plots->picker(),
            plots->findChild<ZanGui::AccordeonWidget *>()};
}

bool columnsWhole(JovDeveloperWindow *window)
{
    const QList<QWidget *> columns = designerColumns(window);
    return std::all_of(columns.begin(), columns.end(), [window](QWidget *column) {
        return !column->isVisibleTo(window) || notWhole(column, window).isEmpty();
    });
}

// Every shown column of the designer whole inside its client width.
void expectColumnsWhole(JovDeveloperWindow *window)
{
    for (QWidget *column : designerColumns(window)) {
        if (!column->isVisibleTo(window))
            continue;
        const QString why = notWhole(column, window);
        EXPECT_TRUE(why.isEmpty()) << column->metaObject()->className() << ": " << why.toStdString();
    }
}

// The texts below top that do not fit their widgets, as "kind 'text' needs N, has M".
QStringList cutTexts(QWidget *top)
{
    QStringList cut;
    const auto check = [&](QWidget *widget, const QString &kind, const QString &shown, const QFont &font, int room) {
        const QString text = shown.trimmed(); // a space at the end is not seen
        if (text.isEmpty() || text.contains(QLatin1Char('\n')))
            return;
        const int needs = QFontMetrics(font).horizontalAdvance(text);
        if (needs > room)
            cut << QStringLiteral("%1 %2 '%3' needs %4, has %5").arg(kind, widget->objectName(), text).arg(needs).arg(room);
    };
    for (QLabel *label : top->findChildren<QLabel *>()) {
        if (!shownIn(label, top) || label->wordWrap() || !label->pixmap(Qt::ReturnByValue).isNull()
            || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            continue;
        // Its room ends where a sibling laid over it begins.
        QRect room = label->geometry();
        for (QWidget *sibling : label->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (sibling != label && shownIn(sibling, top) && sibling->geometry().intersects(room)
                && sibling->x() > room.x())
                room.setRight(sibling->x() - 1);
        check(label, QStringLiteral("label"), label->text(), label->font(),
              room.width() - (label->width() - label->contentsRect().width()) - 2 * label->margin()
                  - (label->indent() > 0 ? label->indent() : 0));
    }
    for (QAbstractSpinBox *box : top->findChildren<QAbstractSpinBox *>()) {
        if (!shownIn(box, top))
            continue;
        QLineEdit *edit = box->findChild<QLineEdit *>();
        const QMargins margins = edit->textMargins();
        check(box, QStringLiteral("box"), box->text(), edit->font(),
              edit->contentsRect().width() - margins.left() - margins.right() - 4);
    }
    for (QComboBox *box : top->findChildren<QComboBox *>()) {
        if (!shownIn(box, top))
            continue;
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        const int icon = box->itemIcon(box->currentIndex()).isNull() ? 0 : box->iconSize().width() + 4;
        check(box, QStringLiteral("choice"), box->currentText(), box->font(), field.width() - icon);
    }
    for (QLineEdit *edit : top->findChildren<QLineEdit *>()) {
        // The fields of spin and combo boxes are measured with their boxes.
        if (!shownIn(edit, top) || qobject_cast<QAbstractSpinBox *>(edit->parentWidget())
            || qobject_cast<QComboBox *>(edit->parentWidget()) || edit->echoMode() != QLineEdit::Normal)
            continue;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QMargins margins = edit->textMargins();
        // The edit draws its text 2 px inside its contents on either side.
        const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - margins.left()
                         - margins.right() - 2 * 2;
        if (edit->text().isEmpty())
            check(edit, QStringLiteral("placeholder"), edit->placeholderText(), edit->font(), room);
        else
            check(edit, QStringLiteral("field"), edit->text(), edit->font(), room);
    }
    for (QTableView *table : top->findChildren<QTableView *>()) {
        if (!shownIn(table, top) || !table->model())
            continue;
        QHeaderView *header = table->horizontalHeader();
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            // What the header's style needs for the text with its padding, as the header measures it.
            const QString text = table->model()->headerData(column, Qt::Horizontal).toString();
            if (!text.isEmpty() && header->sectionSize(column) < header->sectionSizeHint(column))
                cut << QStringLiteral("header %1 '%2' needs %3, has %4")
                           .arg(table->objectName(), text)
                           .arg(header->sectionSizeHint(column))
                           .arg(header->sectionSize(column));
        }
    }
    return cut;
}

TEST_F(DesignerSizesTest, FitsTheScreenAndKeepsItsPlotsReadable)
{
    // The frame the opening size is reckoned with, which the program then reckons with too.
    const AssumedFrame frame(TypicalFrame);
    auto *window = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(window);
    const QSize available = window->screen()->availableGeometry().size();
    EXPECT_EQ(window->minimumSize().boundedTo(available), window->minimumSize())
        << "no size rule makes the window larger than its screen";
    EXPECT_EQ(window->minimumSizeHint().boundedTo(Screen1920x1200.size()), window->minimumSizeHint())
        << "what the contents need: " << window->minimumSizeHint().width() << "x"
        << window->minimumSizeHint().height();

    // As the window opens on that screen (the program's own opening size, bounded by the screen).
    const QSize opening = openingClientSize(window);
    window->resize(opening);
    PlotGroup *plots = window->plotGroup();
    plots->findChild<ZanGui::AccordeonWidget *>()->setWidgetOpen(plots->phasePlot(), true);
    QTest::qWait(100);
    EXPECT_EQ(window->size(), opening);
    // At 192 DPI the curves column and the plots once needed 55 px more than the window had, and the plots'
    // right edge was cut.
    expectColumnsWhole(window);
    for (QWidget *plot : {static_cast<QWidget *>(plots->eqPlot()), static_cast<QWidget *>(plots->phasePlot()),
                          static_cast<QWidget *>(plots->groupDelayPlot())}) {
        SCOPED_TRACE(plot->metaObject()->className());
        EXPECT_TRUE(plot->isVisible());
        EXPECT_GE(plot->width(), 400);
    }
    // The phase plot's corner control lies whole on its canvas: at 192 DPI its one row once stood out of the
    // canvas after "Offset", and the "= Latency" box could not be reached.
    QWidget *phaseControl = plots->phasePlot()->control();
    EXPECT_TRUE(notWhole(phaseControl, window).isEmpty()) << notWhole(phaseControl, window).toStdString();
    for (QWidget *part : phaseControl->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(notWhole(part, window).isEmpty()) << notWhole(part, window).toStdString();
    // The project column's boxes lie inside it (the preset overview once stood out of its box at 96 DPI).
    for (QWidget *box : window->leftColumn()->findChildren<QWidget *>()) {
        if (!box->isVisibleTo(window) || !box->parentWidget()->inherits("QGroupBox"))
            continue;
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_LE(box->geometry().right(), box->parentWidget()->contentsRect().right());
    }
    // The follow-input button beside the input choice holds its icon (at 192 DPI it was a sliver).
    const QPushButton *follow = plots->control()->followButton();
    EXPECT_GE(follow->width(), follow->sizeHint().width());
    // No page needs more width than its column gives it.
    QTabWidget *tabs = window->tabWidget();
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QTest::qWait(50);
        for (QScrollArea *scroll : tabs->currentWidget()->findChildren<QScrollArea *>())
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << tabs->tabText(page).toStdString();
    }
}

// The columns the View menu hides and shows again are whole in every combination a user reaches (the curves
// column's form follows the room the other columns leave).
TEST_F(DesignerSizesTest, ColumnsStayWholeAsTheViewsComeAndGo)
{
    auto *window = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(window);
    // The hidden pages fill after the shown one, each of them widening its column as it comes.
    ASSERT_TRUE(waitFor([window] { return window->pageFilling()->arePagesFilled(); }, 20000));
    window->resize(openingClientSize(window));
    QAction *project = menuAction(window, {QStringLiteral("&View"), QStringLiteral("Project View")});
    QAction *editor = menuAction(window, {QStringLiteral("&View"), QStringLiteral("Preset Editor View")});
    ASSERT_TRUE(project && editor);
    for (QAction *toggled : {editor, project, editor, project}) {
        toggled->trigger();
        // A column that gains or loses its scroll bar is laid out again a turn later: the columns settle first.
        waitFor([window] { return columnsWhole(window); }, 2000);
        SCOPED_TRACE(testing::Message() << "project view " << project->isChecked() << ", editor view "
                                        << editor->isChecked());
        expectColumnsWhole(window);
    }
}

// Shows each page of the designer opened as on a 1920x1200 screen, the crossover of IIR filters, a band in
// each shown table and the limiter's "Simple" groups, and hands it to look.
void showEachPage(JovDeveloperWindow *window, const std::function<void(QWidget *page)> &look)
{
    window->resize(openingClientSize(window));
    QTabWidget *tabs = window->tabWidget();
    for (int page = 0; page < tabs->count(); ++page) {
        SCOPED_TRACE(tabs->tabText(page).toStdString());
        tabs->setCurrentIndex(page);
        // The crossover as IIR filters: its filter table shown.
        for (auto *box : tabs->currentWidget()->findChildren<QComboBox *>())
            if (box->findText(QStringLiteral("Off")) == 0 && box->findText(QStringLiteral("IIR")) > 0)
                box->setCurrentIndex(box->findText(QStringLiteral("IIR")));
        QTest::qWait(50);
        for (auto *eq : tabs->currentWidget()->findChildren<EqEditor *>())
            if (shownIn(eq, tabs->currentWidget()))
                eq->addElement(); // a band, so that its cells can be edited
        for (auto *limiter : tabs->currentWidget()->findChildren<LimiterEditor *>())
            limiter->limiterTypeSelector()->setCurrentIndex(0); // "Simple": the peak and RMS groups shown
        QTest::qWait(200);
        look(tabs->currentWidget());
    }
}

// The narrowest drawing area a response plot keeps, in design pixels (at 192 DPI the amplitude plot's was
// once 91 inside a plot of 190, its axes taking the rest).
constexpr int ReadableCanvasWidth = 160;

// What a table or a plot shows of itself on the page as shown: "kind name: needs N, shows M".
QStringList cutViews(QWidget *page)
{
    QStringList cut;
    for (QTableView *table : page->findChildren<QTableView *>())
        if (shownIn(table, page) && table->horizontalHeader()->length() > table->viewport()->width())
            cut << QStringLiteral("table %1: columns need %2, its viewport shows %3")
                       .arg(table->objectName())
                       .arg(table->horizontalHeader()->length())
                       .arg(table->viewport()->width());
    const int canvasWidth = ZanGui::Scaler().px(ReadableCanvasWidth);
    for (QwtPlot *plot : page->findChildren<QwtPlot *>())
        if (shownIn(plot, page) && plot->canvas()->width() < canvasWidth)
            cut << QStringLiteral("plot %1: drawing area needs %2, is %3 of %4")
                       .arg(plot->metaObject()->className())
                       .arg(canvasWidth)
                       .arg(plot->canvas()->width())
                       .arg(plot->width());
    return cut;
}

// Each page shows its tables' columns whole (at 192 DPI the IIR filter table with a filter once needed 803
// px and showed 714: "Orde", the remove button out of view), and the response plots beside it keep a
// readable drawing area once the page column has made that room.
TEST_F(DesignerSizesTest, TablesShowTheirColumnsAndPlotsTheirDrawingAreas)
{
    auto *window = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(window);
    PlotGroup *plots = window->plotGroup();
    plots->findChild<ZanGui::AccordeonWidget *>()->setWidgetOpen(plots->phasePlot(), true);
    showEachPage(window, [&](QWidget *page) {
        // A widened table reaches the window through a chain of posted layout requests: what the user sees
        // once it has run (under load it can take longer than the page's wait).
        const auto seen = [&] {
            QStringList cut = cutViews(page) + cutViews(plots);
            for (QWidget *column : {window->leftColumn(), static_cast<QWidget *>(window->tabWidget()),
                                    static_cast<QWidget *>(plots)})
                if (!notWhole(column, window).isEmpty())
                    cut << notWhole(column, window);
            return cut;
        };
        waitFor([&] { return seen().isEmpty(); }, 5000);
        const QStringList cut = seen();
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        expectColumnsWhole(window);
    });
}

TEST_F(DesignerTextsTest, EveryPageShowsItsTextsWhole)
{
    auto *window = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(window);
    showEachPage(window, [](QWidget *page) {
        const QStringList cut = cutTexts(page);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        // A table's cell editors, opened on its first row, in the column the table gives them.
        for (QTableView *table : page->findChildren<QTableView *>()) {
            if (!shownIn(table, page) || table->model()->rowCount() == 0)
                continue;
            for (int column = 0; column < table->model()->columnCount(); ++column)
                table->openPersistentEditor(table->model()->index(0, column));
            QTest::qWait(50);
            const QStringList cutInCells = cutTexts(table->viewport());
            EXPECT_TRUE(cutInCells.isEmpty()) << "cell editors: " << cutInCells.join(QLatin1Char('\n')).toStdString();
            for (int column = 0; column < table->model()->columnCount(); ++column)
                table->closePersistentEditor(table->model()->index(0, column));
        }
    });
    const QStringList cut = cutTexts(window->leftColumn());
    EXPECT_TRUE(cut.isEmpty()) << "the project column: " << cut.join(QLatin1Char('\n')).toStdString();
}

// The texts that were cut in the program at 192 DPI, where the style's own metrics (frames, spin buttons, a
// header's padding) follow the screen's resolution too: CTest runs this again on a 192-DPI screen
// (app_designer_scale2). The Speakers page's distance label and every table header.
TEST_F(DesignerTextsTest, DistanceLabelAndTableHeadersAreWhole)
{
    auto *window = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(window);
    bool distanceSeen = false;
    showEachPage(window, [&](QWidget *page) {
        QStringList cut;
        for (const QString &text : cutTexts(page))
            if (text.startsWith(QLatin1String("header ")) || text.contains(QLatin1String("'Measurement Dist.'")))
                cut << text;
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        for (QLabel *label : page->findChildren<QLabel *>())
            distanceSeen = distanceSeen || (label->text() == QLatin1String("Measurement Dist.") && shownIn(label, page));
    });
    EXPECT_TRUE(distanceSeen);
}

// The file dialog of a measurement import ("+" beside an output's measurement) opens at a size from its font:
// its list shows a dozen names, its folder box a folder's name (at 192 DPI it opened at its 96-DPI size).
TEST_F(DesignerDialogSizesTest, MeasurementFileDialogGrowsWithTheFont)
{
    auto *window = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(window);
    auto *page = window->findChild<BasicConfigurationWidget *>();
    ASSERT_TRUE(page);
    window->tabWidget()->setCurrentWidget(window->tabWidget()->widget(window->tabWidget()->indexOf(page)));
    QPushButton *add = nullptr;
    for (QPushButton *button : page->findChildren<QPushButton *>())
        if (button->toolTip() == QStringLiteral("Add new measurement from file...") && button->isVisibleTo(page))
            add = button;
    ASSERT_TRUE(add);

    QSize size, sizeHint, list, room;
    int line = 0, folderBox = 0, character = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        size = dialog->size();
        sizeHint = dialog->sizeHint();
        room = WindowPlacement::clientRoom(dialog);
        line = dialog->fontMetrics().lineSpacing();
        character = dialog->fontMetrics().averageCharWidth();
        if (auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView")))
            list = view->viewport()->size();
        if (auto *box = dialog->findChild<QComboBox *>(QStringLiteral("lookInCombo")))
            folderBox = box->width();
        dialog->reject();
    });
    poll.start(20);
    add->click();
    ASSERT_GT(line, 0) << "no file dialog came up";
    // Or as large as the screen holds it with its frame.
    if (size.width() < room.width()) {
        EXPECT_GE(size.width(), sizeHint.width());
        EXPECT_GE(list.width(), 40 * character);
        EXPECT_GE(folderBox, 16 * character);
    }
    if (size.height() < room.height()) {
        EXPECT_GE(size.height(), sizeHint.height());
        EXPECT_GE(list.height(), 12 * line) << "list " << list.width() << "x" << list.height();
    }
    EXPECT_EQ(size.boundedTo(room), size);
}

// The designer's overlays (the busy "Please Wait..." over the window, the older-FIR notice over a page)
// write their texts larger than the window's ordinary text at any scale: in screen pixels they stayed at
// their 96-DPI size, smaller than the ordinary text at 192 DPI.
TEST_F(DesignerTextsTest, OverlayTextsStandAboveTheOrdinaryText)
{
    auto *window = qobject_cast<JovDeveloperWindow *>(openDesigner());
    ASSERT_TRUE(window);
    QLabel ordinary(QStringLiteral("Text"), window);
    ordinary.ensurePolished();
    const int ordinaryPx = QFontInfo(ordinary.font()).pixelSize();
    auto *busy = window->findChild<JovDevGlassOverlay *>();
    ASSERT_TRUE(busy);
    ConfigurationGlassOverlay older(window);
    // Each overlay's largest text, against the ordinary text: 19 and 30 design pixels beside its 10.
    const struct
    {
        const char *what;
        QWidget *overlay;
        double timesOrdinary;
    } cases[] = {{"busy", busy, 2.5}, {"older FIR", &older, 1.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int largestPx = 0;
        for (QLabel *label : c.overlay->findChildren<QLabel *>()) {
            label->ensurePolished();
            largestPx = std::max(largestPx, QFontInfo(label->font()).pixelSize());
        }
        EXPECT_GE(largestPx, c.timesOrdinary * ordinaryPx) << "ordinary text " << ordinaryPx << " px";
    }
}

} // namespace
