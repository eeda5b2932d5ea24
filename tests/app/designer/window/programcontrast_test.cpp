// What the designer draws reads on the program's dark look, at the resolution of the run: the special-value
// texts, the inactive EQ rows, the disabled Export DDD command's icon and the empty FIR coefficient plot's
// time axis. Colours of the light look once stood on the dark one at 1.2 to 2.7:1.

#include "app/designer/editors/eqeditor.h"
#include "app/designer/editors/jovchanneleditor.h"
#include "app/designer/editors/limitereditor.h"
#include "app/designer/editors/limiterthresholdcomponent.h"
#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/pages/resourceoverviewwidget.h"
#include "app/start/programrun.h"
#include "support/deviceids.h"
#include "app/designer/plots/fircoeffplot.h"
#include "app/designer/plots/plotgroup.h"
#include "app/designer/window/jovdeveloperwindow.h"
#include "qel/project/projectdefaults.h"
#include "qel/project/resourcechecker.h"
#include "support/app/contrast.h"
#include "support/app/litpixels.h"
#include "support/app/programfixture.h"
#include "zan/preset/treetags.h"
#include "zangui/models/abstracttreetablemodel.h"
#include "zangui/input/cautiousboxes.h"
#include "zangui/widgets/accordeonwidget.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHash>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <qwt_scale_div.h>

#include <iostream>
#include <utility>

namespace {

using DesignerContrastProgramTest = ProgramFixture;

// The largest contrast a pixel of the area has against the area's background (its most common colour):
// the text's own colour where the text is drawn.
double strongestContrast(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double strongest = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        strongest = qMax(strongest, Contrast::ratio(QColor(it.key()), QColor(background)));
    return strongest;
}

JovDeveloperWindow *designerOf(QMainWindow *window)
{
    QTest::qWait(200);
    return qobject_cast<JovDeveloperWindow *>(window);
}

// Shows the designer's page that holds the widget.
void showPageOf(JovDeveloperWindow *window, QWidget *widget)
{
    for (int i = 0; i < window->tabWidget()->count(); ++i)
        if (window->tabWidget()->widget(i)->isAncestorOf(widget))
            window->tabWidget()->setCurrentIndex(i);
    QTest::qWait(200);
}

// "NOT SET" and the generic model id of a new project in the project panel's special-value colour.
TEST_F(DesignerContrastProgramTest, SpecialValuesRead)
{
    JovDeveloperWindow *window = designerOf(openDesigner());
    ASSERT_TRUE(window);
    auto *vendor = window->findChild<QComboBox *>(QStringLiteral("vendorComboBox"));
    auto *modelId = window->findChild<QSpinBox *>(QStringLiteral("modelIdSpinBox"));
    ASSERT_TRUE(vendor && modelId);
    ASSERT_EQ(vendor->currentText(), QStringLiteral("NOT SET"));
    ASSERT_TRUE(modelId->text().endsWith(QStringLiteral("ffff")));

    QStyleOptionComboBox option;
    option.initFrom(vendor);
    const QRect field = vendor->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, vendor);
    EXPECT_GE(strongestContrast(vendor->grab().toImage(), field), 4.5) << "Vendor \"NOT SET\"";
    QLineEdit *edit = modelId->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    EXPECT_GE(strongestContrast(modelId->grab().toImage(), edit->geometry()), 4.5) << "Model Id " << modelId->text().toStdString();
    // The entry in the open list reads as well.
    vendor->showPopup();
    QTest::qWait(200);
    QAbstractItemView *list = vendor->view();
    // Not the highlighted row: the style's selection colours draw that one.
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::qWait(100);
    ASSERT_TRUE(list->isVisible());
    EXPECT_GE(strongestContrast(list->viewport()->grab().toImage(), list->visualRect(list->model()->index(0, 0))), 4.5)
        << "the list's \"NOT SET\"";
    vendor->hidePopup();
}

// The Model Id takes no input while the vendor is "NOT SET" or 0x01, and looks so: drawn as a disabled field
// (grey text on the disabled fields' grey, not the special-value magenta of an editable field in error),
// its tooltip and the disabled Export DDD command's saying that another vendor is needed. Once a vendor is
// chosen it takes input on an entry field's own black.
TEST_F(DesignerContrastProgramTest, TheModelIdOfAVendorWithoutModelIdsLooksDisabled)
{
    JovDeveloperWindow *window = designerOf(openDesigner());
    ASSERT_TRUE(window);
    auto *vendor = window->findChild<QComboBox *>(QStringLiteral("vendorComboBox"));
    auto *modelId = window->findChild<QSpinBox *>(QStringLiteral("modelIdSpinBox"));
    QAction *exportDdd = menuAction(window, {QStringLiteral("&File"), QStringLiteral("Export DDD for Dispatch...")});
    ASSERT_TRUE(vendor && modelId && exportDdd);
    QLineEdit *edit = modelId->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    // The field's background beside its text, and the hue of its strongest text pixel.
    const auto drawn = [&] {
        const QImage image = modelId->grab().toImage();
        const QRect text = edit->geometry();
        const QColor background = image.pixelColor(text.left() + 1, text.center().y());
        QColor strongest = background;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                if (Contrast::ratio(image.pixelColor(x, y), background) > Contrast::ratio(strongest, background))
                    strongest = image.pixelColor(x, y);
        return std::make_pair(background, strongest);
    };
    const auto saturation = [](const QColor &c) { return c.toHsv().hsvSaturation(); };
    for (const char *special : {"NOT SET", "0x01"}) {
        SCOPED_TRACE(special);
        vendor->setCurrentIndex(vendor->findText(QLatin1String(special)));
        ASSERT_EQ(vendor->currentText(), QLatin1String(special));
        QTest::qWait(100);
        EXPECT_FALSE(modelId->isEnabled());
        EXPECT_TRUE(modelId->toolTip().contains(QStringLiteral("choose another vendor"))) << modelId->toolTip().toStdString();
        EXPECT_TRUE(exportDdd->toolTip().contains(QStringLiteral("a vendor other than \"NOT SET\" and 0x01")))
            << exportDdd->toolTip().toStdString();
        const auto [background, text] = drawn();
        EXPECT_EQ(background.rgb(), qRgb(34, 34, 34)) << background.name().toStdString();
        EXPECT_LT(saturation(text), 40) << "text drawn in " << text.name().toStdString();
        EXPECT_GE(Contrast::ratio(text, background), 4.5) << text.name().toStdString();
    }
    for (int i = 0; i < vendor->count(); ++i)
        if (!Qel::isSpecialVendorId(Zan::VendorId(quint8(vendor->itemData(i).toInt())))) {
            vendor->setCurrentIndex(i);
            break;
        }
    QTest::qWait(100);
    EXPECT_TRUE(modelId->isEnabled());
    EXPECT_EQ(drawn().first.rgb(), qRgb(13, 13, 13)) << drawn().first.name().toStdString();
}

// The Output Routing's phase-invert buttons of a module (type 135) draw their glyph standing out from the
// button, checked or not (3:1): the light look's dark-brown glyph read 1.35:1 on the dark button.
TEST_F(DesignerContrastProgramTest, ThePhaseInvertGlyphsStandOut)
{
    JovDeveloperWindow *window = designerOf(openDesigner());
    ASSERT_TRUE(window);
    run().presetManager()->deviceType()->setCurrentDeviceTypeId(135_dti);
    QTest::qWait(300);
    auto *editor = window->findChild<JovChannelEditor *>();
    ASSERT_TRUE(editor);
    showPageOf(window, editor);
    auto *phase = editor->findChild<QPushButton *>(QStringLiteral("phaseButton_1"));
    ASSERT_TRUE(phase);
    ASSERT_FALSE(phase->icon().isNull());
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked" : "not checked");
        phase->setChecked(checked);
        QTest::qWait(50);
        const QImage drawn = phase->grab().toImage();
        const QSize icon = phase->iconSize();
        const QRect glyph(QPoint(drawn.width() - icon.width(), drawn.height() - icon.height()) / 2, icon);
        EXPECT_GE(strongestContrast(drawn, glyph.adjusted(-2, -2, 2, 2)), 3.0) << "a button " << drawn.width() << "x"
                                                                                << drawn.height();
    }
}

// The Preset Status bars' counts read on what lies under them, from a bar that has room to one that is
// almost full or over full (4.5:1): the white count on the almost-full yellow read 1.65:1.
TEST_F(DesignerContrastProgramTest, TheResourceCountsReadOnTheirBars)
{
    JovDeveloperWindow *window = designerOf(openDesigner());
    ASSERT_TRUE(window);
    auto *status = window->findChild<ResourceOverviewWidget *>();
    ASSERT_TRUE(status);
    QProgressBar *bar = nullptr;
    for (QProgressBar *candidate : status->findChildren<QProgressBar *>())
        if (candidate->isVisibleTo(window) && !bar)
            bar = candidate;
    ASSERT_TRUE(bar);
    const struct
    {
        int used, total;
    } cases[] = {{40, 100}, {89, 100}, {90, 100}, {100, 100}, {130, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.used).arg(c.total).toStdString());
        ResourceOverviewWidget::fillBar(bar, Qel::ResourceChecker::CountedResource(c.used, c.total));
        QTest::qWait(20);
        bar->setTextVisible(true);
        const QImage shown = bar->grab().toImage();
        bar->setTextVisible(false);
        const QImage bare = bar->grab().toImage();
        bar->setTextVisible(true);
        // Each pixel of the count against the pixel of the bar it covers; the glyphs' cores give the most.
        double strongest = 1.0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != bare.pixel(x, y))
                    strongest = qMax(strongest, Contrast::ratio(shown.pixelColor(x, y), bare.pixelColor(x, y)));
        EXPECT_GE(strongest, 4.5);
    }
}

// A limiter's power above what the amplifier gives is marked on its box, which keeps reading (4.5:1) and
// keeps the height of the boxes beside it: the style's white read 1.62:1 on the yellow, and the mark's
// 18 screen pixels crushed the box to half its neighbours' height at 192 DPI.
TEST_F(DesignerContrastProgramTest, AThresholdAboveTheAmplifiersPowerReadsOnItsMark)
{
    JovDeveloperWindow *window = designerOf(openDesigner());
    ASSERT_TRUE(window);
    auto *anyLimiter = window->findChild<LimiterEditor *>();
    ASSERT_TRUE(anyLimiter);
    showPageOf(window, anyLimiter);
    LimiterEditor *limiter = nullptr;
    for (LimiterEditor *candidate : window->findChildren<LimiterEditor *>())
        if (candidate->isVisible() && !limiter)
            limiter = candidate;
    ASSERT_TRUE(limiter);
    limiter->limiterTypeSelector()->setCurrentIndex(limiter->limiterTypeSelector()->findText(QStringLiteral("Simple")));
    QTest::qWait(200);
    LimiterThresholdComponent *threshold = nullptr;
    for (LimiterThresholdComponent *candidate : limiter->findChildren<LimiterThresholdComponent *>())
        if (candidate->isVisible() && !threshold)
            threshold = candidate;
    ASSERT_TRUE(threshold);
    QDoubleSpinBox *watts = threshold->wattBox();
    watts->setValue(watts->maximum());
    ASSERT_TRUE(watts->property("isRangeViolated").toBool()) << watts->value() << " W";
    QTest::qWait(20);
    EXPECT_GE(watts->sizeHint().height(), threshold->voltBox()->sizeHint().height());
    const QImage drawn = watts->grab().toImage();
    QLineEdit *edit = watts->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    EXPECT_GE(strongestContrast(drawn, edit->geometry()), 4.5);
}

// An inactive row of the EQ table, its texts over the greyed row.
TEST_F(DesignerContrastProgramTest, AnInactiveEqRowReads)
{
    JovDeveloperWindow *window = designerOf(openDesigner());
    ASSERT_TRUE(window);
    window->tabWidget()->setCurrentIndex(3);
    QTest::qWait(200);
    EqEditor *editor = nullptr;
    for (EqEditor *candidate : window->tabWidget()->currentWidget()->findChildren<EqEditor *>())
        if (candidate->isVisibleTo(window)) {
            editor = candidate;
            break;
        }
    ASSERT_TRUE(editor);
    QTableView *table = editor->tableView();
    QAbstractItemModel *shown = table->model();
    auto *proxy = qobject_cast<QAbstractProxyModel *>(shown);
    auto *model = qobject_cast<ZanGui::AbstractTreeTableModel *>(proxy ? proxy->sourceModel() : shown);
    ASSERT_TRUE(model);
    editor->addElement();
    QTest::qWait(200);
    ASSERT_GT(shown->rowCount(), 0);
    const int row = shown->rowCount() - 1;
    const int sourceRow = proxy ? proxy->mapToSource(shown->index(row, 0)).row() : row;
    model->setChildItemData(sourceRow, Zan::ActiveTag, false);
    QTest::qWait(200);
    ASSERT_FALSE(model->isRowActive(sourceRow));
    const QImage image = table->viewport()->grab().toImage();
    int measured = 0;
    for (int column = 0; column < shown->columnCount(); ++column) {
        const QModelIndex cell = shown->index(row, column);
        if (table->isColumnHidden(column) || cell.data(Qt::DisplayRole).toString().isEmpty() || table->indexWidget(cell))
            continue;
        ++measured;
        SCOPED_TRACE(cell.data(Qt::DisplayRole).toString().toStdString());
        EXPECT_GE(strongestContrast(image, table->visualRect(cell).adjusted(1, 1, -1, -1)), 4.5);
    }
    EXPECT_GT(measured, 0) << "no text cell drawn";
}

// File › Export DDD for Dispatch... is disabled for a project without a model id: its icon is dimmed as
// its text is (it was as white as an enabled one).
TEST_F(DesignerContrastProgramTest, TheDisabledExportDddIconIsDimmed)
{
    JovDeveloperWindow *window = designerOf(openDesigner());
    ASSERT_TRUE(window);
    QAction *exportDdd = menuAction(window, {QStringLiteral("&File"), QStringLiteral("Export DDD for Dispatch...")});
    ASSERT_TRUE(exportDdd);
    ASSERT_FALSE(exportDdd->isEnabled());
    const auto meanLight = [](const QImage &image) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    sum += qGray(image.pixel(x, y));
                    ++n;
                }
        return n ? sum / n : 0.0;
    };
    const QSize size(32, 32);
    const double enabled = meanLight(exportDdd->icon().pixmap(size, QIcon::Normal).toImage());
    const double disabled = meanLight(exportDdd->icon().pixmap(size, QIcon::Disabled).toImage());
    EXPECT_GT(enabled, 0.0);
    EXPECT_LE(disabled, 0.8 * enabled) << "enabled " << enabled << ", disabled " << disabled;
}

// Without coefficients the FIR Coeffs plot's time axis spans a few milliseconds, not 0 to 20,000 "ms".
TEST_F(DesignerContrastProgramTest, AnEmptyFirPlotShowsMilliseconds)
{
    JovDeveloperWindow *window = designerOf(openDesigner());
    ASSERT_TRUE(window);
    PlotGroup *plots = window->plotGroup();
    plots->findChild<ZanGui::AccordeonWidget *>()->setWidgetOpen(plots->firCoeffPlot(), true);
    QTest::qWait(200);
    const QwtScaleDiv axis = plots->firCoeffPlot()->axisScaleDiv(QwtPlot::xBottom);
    EXPECT_GE(axis.lowerBound(), 0.0);
    EXPECT_LE(axis.upperBound(), 100.0) << "axis up to " << axis.upperBound() << " ms";
}

} // namespace
