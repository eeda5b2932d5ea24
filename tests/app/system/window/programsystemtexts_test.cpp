// The system window's texts through the program, at its own sizes at scale 1 and 2 (96 and 192 DPI):
// each is whole in its tab, header section, cell or list row, and the directivity strip's labels read on
// any colour of the map beneath.

#include "app/system/autoeq/autoeqdialog.h"
#include "app/system/autoeq/autoeqeditor.h"
#include "app/system/beam/beamsteeringdialog.h"
#include "app/system/beam/directivityplot.h"
#include "app/system/beam/directivityplotcontol.h"
#include "app/system/deviceeditor/deviceeditor.h"
#include "app/system/window/jovsystemwindow.h"
#include "app/system/window/presetlimiterviewer.h"
#include "app/system/window/routingeditor.h"
#include "app/system/views/delayalignmentcontrols.h"
#include "app/system/views/topviewplotcontrol.h"
#include "app/system/views/topviewwidget.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "zangui/models/dynamiceqtablemodel.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/scenariodbmanager.h"

#include "programpages.h"
#include "programspeakers.h"
#include "support/app/programfixture.h"
#include "support/beampistonarray.h"
#include "support/comboboxfield.h"
#include "support/waitfor.h"
#include "zangui/scaling/scaler.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <qwt_plot_canvas.h>

#include <cstdlib>

namespace {

double luminance(QColor colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The program at the scale it computes from the screen (96 DPI here, 192 in the suite's scale-2 run) and
// the desktop's font.
class SystemTextsTest : public ProgramFixture
{
protected:
    JovSystemWindow *open()
    {
        auto *window = qobject_cast<JovSystemWindow *>(openSystemDesign());
        EXPECT_TRUE(window);
        return window;
    }

    // The auto-EQ dialog of the window, shown as it opens.
    AutoEqDialog *openAutoEqDialog()
    {
        JovSystemWindow *window = open();
        auto *dialog = window ? window->autoEqEditor()->findChild<AutoEqDialog *>() : nullptr;
        if (!dialog)
            return nullptr;
        dialog->showForAutoEq(nullptr);
        QCoreApplication::processEvents();
        return dialog;
    }

    // A system of the built-in library added to the scenario, shown in the Device tab.
    static Qel::DeviceObject *addShown(JovSystemWindow *window, const char *systemId)
    {
        Qel::DeviceObject *object = addBuiltInSystem(window, QLatin1String(systemId));
        if (object)
            window->showDevice(object);
        return object;
    }
};

TEST_F(SystemTextsTest, EveryEditorTabIsWholeAtTheOpeningSize)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    QCoreApplication::processEvents();
    QTabBar *bar = window->editorTabs()->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        const QRect tab = bar->tabRect(i);
        EXPECT_TRUE(bar->rect().contains(tab)) << "tab from " << tab.left() << " to " << tab.right()
                                              << ", bar " << bar->width() << " wide";
        EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
    }
    for (const QToolButton *arrow : bar->findChildren<QToolButton *>())
        EXPECT_FALSE(arrow->isVisible()) << "the tab bar scrolls";
}

TEST_F(SystemTextsTest, ModelCurveEqHeadersAreWhole)
{
    AutoEqDialog *dialog = openAutoEqDialog();
    ASSERT_TRUE(dialog);
    auto *table = dialog->findChild<QTableView *>(QStringLiteral("eqTableView"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->isVisible());
    const QHeaderView *header = table->horizontalHeader();
    const int padding = 2 * ZanGui::Scaler().px(6);
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString text = table->model()->headerData(i, Qt::Horizontal).toString();
        SCOPED_TRACE(text.toStdString());
        EXPECT_GE(header->sectionSize(i), header->fontMetrics().horizontalAdvance(text) + padding);
        // In sight: the section ends within the viewport, and the viewport is not cut by the boxes around it.
        const int end = header->sectionViewportPosition(i) + header->sectionSize(i);
        EXPECT_LE(end, table->viewport()->width()) << "section to " << end << ", viewport " << table->viewport()->width();
        EXPECT_LE(end, table->viewport()->visibleRegion().boundingRect().right() + 1)
            << "section to " << end << ", in sight to " << table->viewport()->visibleRegion().boundingRect().right();
    }
    dialog->reject();
}

// The EQ table's rows hold their buttons: none reaches into the next row.
TEST_F(SystemTextsTest, ModelCurveEqRowsHoldTheirButtons)
{
    AutoEqDialog *dialog = openAutoEqDialog();
    ASSERT_TRUE(dialog);
    auto *table = dialog->findChild<QTableView *>(QStringLiteral("eqTableView"));
    ASSERT_TRUE(table);
    auto *model = qobject_cast<ZanGui::DynamicEqTableModel *>(table->model());
    ASSERT_TRUE(model);
    model->addElement();
    model->addElement();
    ASSERT_GE(model->rowCount(), 2);
    table->viewport()->grab(); // paints, and so places, the cells' buttons
    QCoreApplication::processEvents();
    int buttons = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            QWidget *button = table->indexWidget(model->index(row, column));
            if (!button || !button->isVisible())
                continue;
            ++buttons;
            SCOPED_TRACE(row);
            EXPECT_TRUE(table->visualRect(model->index(row, column)).contains(button->geometry()))
                << "button " << button->height() << " px tall in a row of " << table->rowHeight(row);
        }
    EXPECT_GE(buttons, 2);
    dialog->reject();
}

// The choices of the delay plot, the routing editor's new connection and the top view's strip each show
// their longest item whole, with items that came after the first show; the strip's parts lie on the
// canvas (not under the colour bar beside it).
TEST_F(SystemTextsTest, ChoicesShowTheirLongestItemWhole)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    auto *delay = window->findChild<DelayAlignmentControls *>();
    ASSERT_TRUE(delay);
    auto *routing = window->findChild<RoutingEditor *>();
    ASSERT_TRUE(routing);
    reveal(delay);
    reveal(routing);
    ASSERT_TRUE(addRkLine(window));
    auto *listeners = window->manager()->part<Qel::ListenerObjectsModel>();
    ASSERT_GE(listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position), 0);
    QCoreApplication::processEvents();
    int checked = 0;
    for (QWidget *owner : {static_cast<QWidget *>(delay), static_cast<QWidget *>(routing),
                           static_cast<QWidget *>(window->topView()->plotControl())}) {
        reveal(owner);
        QTest::qWait(20);
        for (QComboBox *box : owner->findChildren<QComboBox *>()) {
            if (!box->isVisible() || box->count() == 0)
                continue;
            SCOPED_TRACE((box->objectName() + QLatin1Char(' ') + box->currentText()).toStdString());
            EXPECT_GE(comboBoxFieldWidth(box), comboBoxWidestItem(box));
            ++checked;
        }
    }
    EXPECT_GE(checked, 5);
    // The strips' parts lie on their canvas, in sight.
    for (QWidget *strip : {static_cast<QWidget *>(window->topView()->plotControl()), static_cast<QWidget *>(delay)}) {
        reveal(strip);
        QTest::qWait(20);
        QWidget *canvas = strip->parentWidget();
        for (QWidget *part : strip->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!part->isVisible())
                continue;
            SCOPED_TRACE(part->objectName().toStdString());
            const QRect on(part->mapTo(canvas, QPoint()), part->size());
            EXPECT_TRUE(canvas->contentsRect().contains(on))
                << on.left() << ".." << on.right() << " on a canvas to " << canvas->contentsRect().right();
        }
    }
}

TEST_F(SystemTextsTest, LimiterViewerCellsAreWhole)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(addShown(window, "zelvo.m.cluster_bs"));
    window->viewPresetLimiters();
    QTest::qWait(100);
    auto *viewer = window->findChild<PresetLimiterViewer *>();
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewer->isVisible());
    auto *table = viewer->findChild<QTableView *>(QStringLiteral("overviewTable"));
    ASSERT_TRUE(table);
    ASSERT_GT(table->model()->rowCount(), 0);
    QStyle *style = table->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            const QModelIndex index = table->model()->index(row, column);
            QStyleOptionViewItem option;
            option.initFrom(table->viewport());
            option.rect = table->visualRect(index);
            option.font = table->font();
            option.features = QStyleOptionViewItem::HasDisplay;
            option.text = index.data().toString();
            const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, table)
                                       .adjusted(margin, 0, -margin, 0);
            QTextDocument document;
            document.setDocumentMargin(0);
            document.setDefaultFont(table->font());
            document.setHtml(option.text);
            SCOPED_TRACE(document.toPlainText().left(40).toStdString());
            EXPECT_LE(document.idealWidth(), textRect.width()) << "row " << row << ", column " << column;
            EXPECT_LE(document.size().height(), option.rect.height()) << "row " << row << ", column " << column;
        }
    }
    viewer->close();
}

TEST_F(SystemTextsTest, DirectivityLabelsReadOnABrightMap)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(addShown(window, "zelvo.m.cluster_bs"));
    auto *steer = window->deviceEditor()->findChild<QPushButton *>(QStringLiteral("beamButtonSteer"));
    ASSERT_TRUE(steer);
    steer->click();
    QCoreApplication::processEvents();
    auto *dialog = window->deviceEditor()->findChild<BeamsteeringDialog *>();
    ASSERT_TRUE(dialog);
    auto *plot = dialog->findChild<DirectivityPlot *>();
    ASSERT_TRUE(plot);
    auto *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(plot))
            tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    auto *control = plot->canvas()->findChild<DirectivityPlotContol *>();
    ASSERT_TRUE(control);
    ASSERT_TRUE(plot->canvas()->rect().contains(QRect(control->pos(), control->size())));
    // Until the map is drawn: its bright colours lie right under the strip.
    const auto mapDrawn = [&] {
        const QImage drawn = plot->canvas()->grab().toImage();
        const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
        return dialog->isEnabled() && luminance(middle) > 0.1;
    };
    ASSERT_TRUE(waitFor(mapDrawn, 30000)) << "no map";
    const QImage drawn = plot->canvas()->grab().toImage();
    for (const QLabel *label : control->findChildren<QLabel *>()) {
        SCOPED_TRACE(label->text().toStdString());
        const QRect rect(label->mapTo(plot->canvas(), QPoint()) * drawn.devicePixelRatio(),
                         label->size() * drawn.devicePixelRatio());
        // Text against what it is drawn on, wherever under the label the map shows the most: each corner.
        for (const QPoint corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
            const QColor background = drawn.pixelColor(corner);
            double best = 1.0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    best = std::max(best, contrast(drawn.pixelColor(x, y), background));
            EXPECT_GE(best, 4.5) << "against " << qPrintable(background.name()) << " at " << corner.x() << "," << corner.y();
        }
    }
    dialog->reject();
}

// The strip's panel is the windows' colour laid translucently over the map, also on the plot shown as its
// own window (as the gallery draws it), whose own palette is transparent. The map is drawn at once when the
// array comes; beneath the strip's top margin, where none of its parts lies, it is read with the strip
// hidden and then with it shown.
TEST_F(SystemTextsTest, DirectivityStripKeepsItsPanelOnAPlotAlone)
{
    QDialog someWindow;
    someWindow.ensurePolished();
    const QColor windowColour = someWindow.palette().color(QPalette::Window);
    ASSERT_EQ(windowColour.alpha(), 255);
    DirectivityPlot plot;
    plot.resize(ZanGui::Scaler().size(QSize(900, 420)));
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    plot.setBeamsteeringArray(BeamPistons::steeredArray());
    QCoreApplication::processEvents();
    DirectivityPlotContol *control = plot.control();
    ASSERT_TRUE(control->isVisible());
    const auto canvasAt = [&](const QImage &drawn) {
        return drawn.pixelColor(control->mapTo(plot.canvas(), QPoint(control->width() / 2, 1)) * drawn.devicePixelRatio());
    };
    control->hide();
    QCoreApplication::processEvents();
    const QColor map = canvasAt(plot.canvas()->grab().toImage());
    control->show();
    QCoreApplication::processEvents();
    const QColor shown = canvasAt(plot.canvas()->grab().toImage());
    // A map beneath that the panel visibly changes.
    ASSERT_GT(std::abs(map.red() - windowColour.red()) + std::abs(map.green() - windowColour.green())
                  + std::abs(map.blue() - windowColour.blue()), 60) << qPrintable(map.name());
    const double opacity = control->opacity();
    const auto mixed = [&](int window, int below) { return opacity * window + (1.0 - opacity) * below; };
    SCOPED_TRACE(qPrintable(QStringLiteral("%1 over %2, window %3").arg(shown.name(), map.name(), windowColour.name())));
    EXPECT_NEAR(shown.red(), mixed(windowColour.red(), map.red()), 3.0);
    EXPECT_NEAR(shown.green(), mixed(windowColour.green(), map.green()), 3.0);
    EXPECT_NEAR(shown.blue(), mixed(windowColour.blue(), map.blue()), 3.0);
}

// The dialog's list grows with the font: all eight built-in systems in sight, none cut.
TEST_F(SystemTextsTest, AddSpeakerSystemShowsEveryRow)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor([&] {
        const auto *library = window->manager()->part<Qel::SpeakerLibrary>();
        return library && !library->isLoadingSpeakers();
    }, 20000));
    QAction *add = nullptr;
    for (QAction *action : window->findChildren<QAction *>())
        if (action->text() == QLatin1String("... Speaker System"))
            add = action;
    ASSERT_TRUE(add);
    add->trigger();
    QCoreApplication::processEvents();
    auto *list = window->findChild<QListView *>(QStringLiteral("systemLibraryList"));
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->model()->rowCount(), 8);
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        SCOPED_TRACE(index.data().toString().toStdString());
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(index)))
            << "row at " << list->visualRect(index).top() << ".." << list->visualRect(index).bottom() << " of "
            << list->viewport()->height();
    }
    list->window()->close();
}

// Dialogs open at their design size in the scale, as far as the screen allows, not at fixed pixels.
TEST_F(SystemTextsTest, DialogsOpenAtTheirSizeInTheScale)
{
    JovSystemWindow *window = open();
    ASSERT_TRUE(window);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const struct
    {
        const char *objectName;
        QSize designSize;
    } dialogs[] = {
        {"AddSpeakerSystemDialog", {400, 300}},
        {"AddConnectedDevicesDialog", {500, 300}},
        {"AutoEqDialog", {800, 480}},
    };
    for (const auto &expected : dialogs) {
        SCOPED_TRACE(expected.objectName);
        auto *dialog = window->findChild<QDialog *>(QLatin1String(expected.objectName));
        ASSERT_TRUE(dialog);
        dialog->show();
        QCoreApplication::processEvents();
        const QSize wanted = ZanGui::Scaler().size(expected.designSize).boundedTo(screen);
        EXPECT_GE(dialog->width(), wanted.width());
        EXPECT_GE(dialog->height(), wanted.height());
        dialog->close();
    }
}

} // namespace
