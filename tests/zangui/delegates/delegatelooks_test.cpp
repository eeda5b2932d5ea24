// How the general delegates look on the program's dark palette, probed in their pixels: a selected
// alert row stays readable, a hovered row shows, a radio cell shows a radio, a disabled bar dims.

#include "zangui/delegates/itemroles.h"
#include "zangui/delegates/progressbardelegate.h"
#include "zangui/delegates/radiobuttondelegate.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/style/contrast.h"
#include "zangui/style/globalstyleparams.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace ZanGui;

namespace {

// The program's dark palette where it matters here: the highlight blue under white text, and grey
// highlights for disabled items.
QPalette darkPalette()
{
    QPalette palette;
    const struct {
        QPalette::ColorRole role;
        QColor normal, disabled;
    } colours[] = {
        {QPalette::Base, QColor(30, 30, 30), QColor(38, 38, 38)},
        {QPalette::Window, QColor(45, 45, 45), QColor(45, 45, 45)},
        {QPalette::Text, QColor(220, 220, 220), QColor(120, 120, 120)},
        {QPalette::Highlight, QColor(2, 137, 183), QColor(80, 80, 80)},
        {QPalette::HighlightedText, QColor(Qt::white), QColor(170, 170, 170)},
    };
    for (const auto &c : colours) {
        palette.setColor(QPalette::Active, c.role, c.normal);
        palette.setColor(QPalette::Inactive, c.role, c.normal);
        palette.setColor(QPalette::Disabled, c.role, c.disabled);
    }
    return palette;
}

int distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The strongest contrast of any pixel of the rectangle against the given background.
double strongestContrast(const QImage &image, const QRect &rect, QColor background)
{
    double best = 1.0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
    return best;
}

TEST(ContrastTest, RatiosAsTheAccessibilityRulesGiveThem)
{
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(0xDB, 0x00, 0x39), QColor(2, 137, 183), 1.29}, // the alert crimson on the highlight
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
        EXPECT_NEAR(contrastRatio(c.b, c.a), c.ratio, 0.01);
    }
    EXPECT_EQ(readableTextColour(Qt::black, QColor(200, 200, 200)), QColor(200, 200, 200));
    EXPECT_EQ(readableTextColour(QColor(2, 137, 183), Qt::white), QColor(Qt::black)); // white gives 4.0:1
}

class RowLooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        style->setAlertFontColor(QColor(0xDB, 0x00, 0x39));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 2; ++column) {
                auto *item = new QStandardItem(row == 2 ? QStringLiteral("problem") : QStringLiteral("ok"));
                item->setData(row == 2, AlertRole);
                model.setItem(row, column, item);
            }
        }
        view.setPalette(darkPalette());
        view.setModel(&model);
        view.setItemDelegate(new RowWiseHoverDelegateDecorator(new QStyledItemDelegate(&view), &view));
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        view.resize(300, 150);
        view.show();
        view.selectRow(2);
        view.setCurrentIndex(QModelIndex()); // no focus frame
        view.selectRow(2);
    }
    void TearDown() override { style->setAlertFontColor(savedAlert); }

    QImage cells()
    {
        QApplication::processEvents();
        return view.viewport()->grab().toImage();
    }

    GlobalStyleParams *style = GlobalStyleParams::instance();
    const QColor savedAlert = style->alertFontColor();
    QStandardItemModel model;
    RowWiseHoverTableView view;
};

TEST_F(RowLooksTest, SelectedAlertRowIsReadable)
{
    const QImage image = cells();
    const QRect cell = view.visualRect(model.index(2, 0)).adjusted(1, 1, -1, -1);
    const QColor background = image.pixelColor(cell.right() - 1, cell.top() + 1);
    // Still marked: the row does not look like an ordinary selection.
    EXPECT_GT(distance(background, QColor(2, 137, 183)), 60) << background.name().toStdString();
    EXPECT_GE(strongestContrast(image, cell, background), 4.5) << background.name().toStdString();
}

TEST_F(RowLooksTest, HoveredRowShows)
{
    const QImage before = cells();
    const QPoint corner = view.visualRect(model.index(0, 1)).topRight() + QPoint(-3, 3);
    QTest::mouseMove(view.viewport(), view.visualRect(model.index(0, 0)).center());
    ASSERT_EQ(view.hoveredRow(), 0);
    const QImage hovered = cells();
    // The whole row, also the cell away from the mouse, against the same cell unhovered.
    EXPECT_GE(distance(hovered.pixelColor(corner), before.pixelColor(corner)), 40);
    // The row below stays as it was.
    const QPoint below = view.visualRect(model.index(1, 1)).topRight() + QPoint(-3, 3);
    EXPECT_EQ(hovered.pixelColor(below), before.pixelColor(below));
}

// The view's cells as drawn on the dark palette, one stretched column of rows of the given height.
QImage drawDark(QTableView &view, QAbstractItemModel *model, QAbstractItemDelegate *delegate, int rowHeightPx)
{
    view.setPalette(darkPalette());
    view.setModel(model);
    view.setItemDelegate(delegate);
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view.verticalHeader()->setDefaultSectionSize(rowHeightPx);
    view.resize(300, 150);
    view.show();
    view.setCurrentIndex(QModelIndex());
    QApplication::processEvents();
    return view.viewport()->grab().toImage();
}

TEST(RadioButtonDelegateTest, EveryCellShowsARoundMark)
{
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), false);
    model.setData(model.index(1, 0), true);
    QTableView view;
    const QImage image = drawDark(view, &model, new RadioButtonDelegate(&view), 40);
    const QColor checked = GlobalStyleParams::instance()->tableRadioCheckedBrush().color();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRect cell = view.visualRect(model.index(row, 0));
        const QColor background = image.pixelColor(cell.left() + 2, cell.top() + 2);
        // Beside the mark, still inside the old 5-pixel inset: background, no bar across the cell.
        EXPECT_LT(distance(image.pixelColor(cell.left() + 10, cell.center().y()), background), 30);
        // The ring: something drawn on the horizontal line through the centre, left of it.
        int ink = 0;
        for (int x = cell.center().x() - cell.height() / 2; x < cell.center().x(); ++x)
            ink = std::max(ink, distance(image.pixelColor(x, cell.center().y()), background));
        EXPECT_GT(ink, 200);
        // The dot only in the chosen cell.
        const int atCentre = distance(image.pixelColor(cell.center()), checked);
        if (row == 1)
            EXPECT_LT(atCentre, 30);
        else
            EXPECT_GT(atCentre, 200);
    }
}

TEST(ProgressBarDelegateTest, DisabledItemDrawsADimBar)
{
    QStandardItemModel model(2, 1);
    for (int row = 0; row < 2; ++row) {
        model.setItem(row, 0, new QStandardItem);
        model.setData(model.index(row, 0), 0.9, ProgressRole);
    }
    model.item(1, 0)->setEnabled(false);
    QTableView view;
    const QImage image = drawDark(view, &model, new ProgressBarDelegate(&view), 30);
    // Inside the filled part, near its start.
    const auto chunk = [&](int row) {
        const QRect cell = view.visualRect(model.index(row, 0));
        return image.pixelColor(cell.left() + cell.width() / 10, cell.center().y());
    };
    const double enabled = relativeLuminance(chunk(0));
    const double disabled = relativeLuminance(chunk(1));
    EXPECT_LT(disabled, 0.6 * enabled) << chunk(0).name().toStdString() << " " << chunk(1).name().toStdString();
}

} // namespace
