// The device table's view and delegate, driven through the roles alone (any model publishing them).

#include "app/common/appstyleconfig.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/devicemanagertableview.h"
#include "app/devices/overview/jovdeviceoverviewdelegate.h"
#include "support/app/apptest.h"
#include "support/app/programlook.h"
#include "zangui/scaling/scaler.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

namespace {

using M = DeviceOverviewModel;

// A plain 2x2 item model stands in for the device model, so the view and delegate can rely on
// nothing but the published roles.
class DeviceTableViewTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        AppStyleConfig::initAndBuildStylesheet(nullptr);
        model.setRowCount(2);
        model.setColumnCount(2);
        QPalette palette = view.palette();
        // Both row colours are the same, so alternating rows do not differ in the pictures that
        // are compared.
        palette.setColor(QPalette::Base, Qt::black);
        palette.setColor(QPalette::AlternateBase, Qt::black);
        view.setPalette(palette);
        view.setModel(&model);
        view.resize(400, 200);
        // Widths and heights come after setModel: a header without a model has no sections, and
        // resizing one would do nothing.
        view.setColumnWidth(0, 200);
        view.setColumnWidth(1, 150);
        view.setRowHeight(0, 40);
        view.setRowHeight(1, 40);
        // Clicks may start an editor in any editable cell, which gives weight to the case that
        // expects none to open.
        view.setEditTriggers(QAbstractItemView::AllEditTriggers);
    }

    QStandardItem *cell(int row, int column, const char *kind)
    {
        auto *item = new QStandardItem;
        item->setData(QLatin1String(kind), M::CellKindRole);
        // The model takes ownership and deletes the item that was there before. The returned
        // pointer is good until the same cell is set again.
        model.setItem(row, column, item);
        return item;
    }

    // Shows the view and runs pending events first, so layout, cell widgets and repaints are up to
    // date. Only the viewport is grabbed, which gives the picture the same coordinates as
    // visualRect().
    QImage picture()
    {
        view.show();
        QCoreApplication::processEvents();
        return view.viewport()->grab().toImage();
    }

    QRect drawnWarningIcon();

    QStandardItemModel model;
    DeviceManagerTableView view;
    JovDeviceOverviewDelegate *delegate = new JovDeviceOverviewDelegate(&view);
};

// The bounding box of the pixels in which two pictures differ.
QRect differingPixels(const QImage &a, const QImage &b)
{
    // Starts empty and grows by one pixel at a time. Differences at (3,5) and (7,6) give x 3 to 7
    // and y 5 to 6, a box of 5x2. Equal pictures leave it empty, which callers read as nothing
    // drawn.
    QRect box;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The pixels a warning adds to the first cell, a name's.
QRect DeviceTableViewTest::drawnWarningIcon()
{
    QStandardItem *name = cell(0, 0, "warning");
    name->setText(QStringLiteral("Jov"));
    // Taken after the text is set and before the warning, so the icon is the one thing that
    // differs between the two pictures.
    const QImage plain = picture();
    name->setData(QStringLiteral("Fan failure"), M::WarningRole);
    return differingPixels(plain, picture());
}

TEST_F(DeviceTableViewTest, WarningIconSitsInsideTheRightEndCentred)
{
    const QRect icon = drawnWarningIcon();
    const QRect cellRect = view.visualRect(model.index(0, 0));
    ASSERT_FALSE(icon.isEmpty()) << "no icon drawn";
    const QRect expected = JovDeviceOverviewDelegate::warningIconRect(cellRect);
    EXPECT_EQ(expected.size(), QSize(18, 18));
    // QRect::right() is the last pixel inside the rectangle. For a cell ending at 198 the icon
    // ends at 194 and, being 18 wide, starts at 177.
    EXPECT_EQ(expected.right(), cellRect.right() - 4);
    EXPECT_TRUE(expected.contains(icon)) << icon.x() << "," << icon.y() << " " << icon.width() << "x" << icon.height();
    // One pixel of slack, because the centres of odd and even heights are rounded to whole pixels.
    EXPECT_LE(std::abs(expected.center().y() - cellRect.center().y()), 1);
    // Half the nominal 18, since transparent edges of the icon change no pixels and make the
    // measured box smaller.
    EXPECT_GE(icon.width(), 9) << "the icon is drawn at its size";
}

// At the program's scale (computed from the screen: 96 DPI here, 192 in the case's scale-2 run) the icon is
// drawn at that scale's size, centred, still inside the cell's right end.
TEST_F(DeviceTableViewTest, WarningIconGrowsWithTheProgramsScale)
{
    const ProgramLook look;
    const ZanGui::Scaler scaler;
    // SetUp used unscaled sizes. The cell and the view are enlarged here, so that a larger icon
    // still fits and is not cut off.
    view.setColumnWidth(0, scaler.px(200));
    view.setRowHeight(0, scaler.px(40));
    view.resize(scaler.px(400), scaler.px(200));
    const QRect icon = drawnWarningIcon();
    const QRect cellRect = view.visualRect(model.index(0, 0));
    ASSERT_FALSE(icon.isEmpty()) << "no icon drawn";
    // The least width follows the factor: 9 at 1, 13 at 1.5 and 18 at 2.
    EXPECT_GE(icon.width(), int(9 * ZanGui::Scaler::factor)) << "the icon keeps its design size";
    EXPECT_LE(icon.right(), cellRect.right() - scaler.px(4));
    EXPECT_LE(std::abs(icon.center().y() - cellRect.center().y()), int(2 * ZanGui::Scaler::factor));
}

TEST_F(DeviceTableViewTest, ChoiceOpensOnTheBareNameAndWritesTheValue)
{
    QStandardItem *preset = cell(0, 1, "valuelist");
    preset->setData(QStringLiteral("Two"), Qt::EditRole);
    preset->setData(QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")},
                    M::EditorItemsRole);
    // The values run parallel to the names: the editor shows "Three" and writes 33, both at place
    // 2.
    preset->setData(QVariantList{11, 22, 33}, M::EditorValuesRole);
    picture();
    view.edit(model.index(0, 1));
    auto *box = view.findChild<QComboBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("Two"));
    EXPECT_EQ(box->count(), 3);
    box->hidePopup();
    box->setCurrentIndex(2);
    QCoreApplication::processEvents();
    // The written value replaces the name, since a standard item keeps one value for display and
    // edit. The device model, in contrast, takes the value as a request and goes on answering with
    // a name.
    EXPECT_EQ(model.index(0, 1).data(Qt::EditRole).toInt(), 33);
}

TEST_F(DeviceTableViewTest, MovingAwayClosesTheChoiceWithoutCommitting)
{
    QStandardItem *preset = cell(0, 1, "valuelist");
    preset->setData(QStringLiteral("One"), Qt::EditRole);
    preset->setData(QStringList{QStringLiteral("One"), QStringLiteral("Two")}, M::EditorItemsRole);
    preset->setData(QVariantList{1, 2}, M::EditorValuesRole);
    cell(1, 1, "");
    picture();
    view.setCurrentIndex(model.index(0, 1));
    view.edit(model.index(0, 1));
    // The guarded pointer turns null when the editor is deleted, so it can still be tested after
    // the move.
    QPointer<QComboBox> box = view.findChild<QComboBox *>();
    ASSERT_TRUE(box);
    box->hidePopup();
    view.setCurrentIndex(model.index(1, 1));
    QCoreApplication::processEvents();
    // processEvents() does not carry out deleteLater() here, as no event loop is entered, so the
    // pending deletions are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull() || !box->isVisible());
    // A commit would have written the value 1 in place of the name.
    EXPECT_EQ(model.index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("One"));
}

TEST_F(DeviceTableViewTest, RepairCellWritesTrueOnReleaseAndOpensNoEditor)
{
    QStandardItem *preset = cell(0, 1, "pseudobutton");
    preset->setText(QStringLiteral("inconsistent"));
    picture();
    const QPoint centre = view.visualRect(model.index(0, 1)).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre);
    // A double click would be the usual way into an editor, so it is tried as well. The cell must
    // still hold a plain true afterwards.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(model.index(0, 1).data(Qt::EditRole), QVariant(true));
    EXPECT_EQ(view.findChild<QComboBox *>(), nullptr);
}

TEST_F(DeviceTableViewTest, BusyAnimationIsHiddenNotRemoved)
{
    QStandardItem *connection = cell(0, 1, "connection");
    connection->setData(true, M::BusyRole);
    picture();
    // Cell widgets are asked for after picture(), which gives the view the chance to create them.
    QWidget *busy = view.indexWidget(model.index(0, 1));
    ASSERT_NE(qobject_cast<QLabel *>(busy), nullptr);
    EXPECT_TRUE(busy->isVisible());
    connection->setData(false, M::BusyRole);
    picture();
    // The same pointer means that the label is kept for the next busy spell and merely hidden in
    // between.
    EXPECT_EQ(view.indexWidget(model.index(0, 1)), busy);
    EXPECT_FALSE(busy->isVisible());
}

TEST_F(DeviceTableViewTest, ButtonsOfADisabledCellStayInPlaceDisabled)
{
    QAction controller(QStringLiteral("Show"));
    QAction info(QStringLiteral("Info"));
    QStandardItem *button = cell(0, 0, "button");
    // One role carries two shapes: a single action for a button cell, a list of actions for a menu
    // cell. The cell kind tells the delegate which to unpack.
    button->setData(QVariant::fromValue(&controller), M::EditorItemsRole);
    QStandardItem *menu = cell(0, 1, "menu");
    menu->setData(QVariant::fromValue(QList<QAction *>{&info}), M::EditorItemsRole);
    picture();
    auto *pushButton = qobject_cast<QPushButton *>(view.indexWidget(model.index(0, 0)));
    auto *menuButton = qobject_cast<QPushButton *>(view.indexWidget(model.index(0, 1)));
    ASSERT_TRUE(pushButton && menuButton);
    ASSERT_NE(menuButton->menu(), nullptr);
    EXPECT_EQ(menuButton->menu()->actions(), QList<QAction *>{&info});
    EXPECT_TRUE(pushButton->isEnabled());
    // Clears the enabled bit and leaves the others. Changing the flags makes the item report a
    // change, after which the existing buttons must follow.
    button->setFlags(button->flags() & ~Qt::ItemIsEnabled);
    menu->setFlags(menu->flags() & ~Qt::ItemIsEnabled);
    picture();
    EXPECT_EQ(view.indexWidget(model.index(0, 0)), pushButton);
    EXPECT_FALSE(pushButton->isEnabled());
    EXPECT_FALSE(menuButton->isEnabled());
}

// Sorting switched on (as the start window does) sorts the names A to Z, not Z to A.
TEST_F(DeviceTableViewTest, OpensSortedByNameAscending)
{
    QStandardItemModel names;
    // The starting order is neither ascending nor descending, so the checks fail if no sorting
    // takes place.
    for (const char *name : {"Bravo", "Alpha", "Charlie"})
        names.appendRow(new QStandardItem(QLatin1String(name)));
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&names);
    DeviceManagerTableView table;
    table.setModel(&sorted);
    // Switching sorting on sorts at once by the header's current indicator. Qt's header starts out
    // descending, so the table must have set its own order before this call.
    table.setSortingEnabled(true);
    EXPECT_EQ(table.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(sorted.index(0, 0).data().toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(sorted.index(2, 0).data().toString(), QStringLiteral("Charlie"));
}

} // namespace

namespace {

// Only crossover presets are dragged over the table; a drop counts as a copy whatever the model says.
class OpenTableView : public DeviceManagerTableView
{
public:
    using DeviceManagerTableView::dragEnterEvent;
    using DeviceManagerTableView::dropEvent;
};

TEST_F(DeviceTableViewTest, OnlyCrossoverPresetsAreDraggedAndDropsAreAccepted)
{
    OpenTableView table;
    table.setModel(&model);
    cell(0, 0, "warning")->setText(QStringLiteral("Jov"));
    QMimeData foreign;
    foreign.setText(QStringLiteral("text"));
    const QPoint at = table.visualRect(model.index(0, 0)).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    // Accepted beforehand, so that the refusal can only come from the handler. The drop below is
    // ignored beforehand for the same reason.
    enter.accept();
    table.dragEnterEvent(&enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    table.dropEvent(&drop);
    EXPECT_TRUE(drop.isAccepted());
    // The model cannot use plain text, yet the drop still ends as an accepted copy, so the drag's
    // source is never told that its data was moved away.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
}

} // namespace
