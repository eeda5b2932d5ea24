/*
 * Drives the table widgets on small in-memory models and reads the outcome back from the model,
 * the widget, a signal spy or the painted pixels. The tests built on the fixture share one model,
 * view and delegate: cells carry their instructions in item roles, and the delegate turns these
 * into editors, buttons or menus whose results land in the same cells. Several tests show, paint
 * or process events before they measure, because section sizes, cell widgets and focus are settled
 * only then. The remaining tests set up their own model and view, or call a function directly.
 */
#include "zangui/delegates/abstractextrarowproxymodel.h"
#include "zangui/delegates/fancytabledelegate.h"
#include "zangui/delegates/fixedrelativecolumnsizetableview.h"
#include "zangui/delegates/htmldelegate.h"
#include "zangui/delegates/itemroles.h"
#include "zangui/delegates/matrixtableview.h"
#include "zangui/delegates/partiallysortableheaderview.h"
#include "zangui/delegates/progressbardelegate.h"
#include "zangui/delegates/rowwisehoverdelegatedecorator.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/delegates/spinboxresolution.h"

#include "support/waitfor.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPainter>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace ZanGui;

struct ResolutionCase {
    double resolution;
    int decimals;
    double step; // 0: the box keeps its default step
};

// Every multiple of the resolution must survive the spin box's rounding; 0.05 and 0.0025 needed
// more decimals than the integer part of -log10 gives.
TEST(SpinBoxResolutionTest, DecimalsShowEveryMultiple)
{
    // The step is ten times the resolution. For 0.05, -log10 is about 1.3, whose integer part 1
    // would show 0.05 as 0.1, so two decimals are expected; 0.0025 gives about 2.6 but needs four.
    // No finite count fits 1/3, and one decimal is accepted. Zero, negative, NaN and infinite
    // resolutions fall back to DefaultDecimals.
    const ResolutionCase cases[] = {
        {0.05, 2, 0.5},   {5.0, 0, 50.0},   {0.1, 1, 1.0},  {0.01, 2, 0.1}, {0.5, 1, 5.0},
        {1.0, 0, 10.0},   {10.0, 0, 100.0}, {0.0025, 4, 0.025}, {1.0 / 3.0, 1, 10.0 / 3.0},
        {0.0, DefaultDecimals, 0.0}, {-1.0, DefaultDecimals, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), DefaultDecimals, 0.0},
        {std::numeric_limits<double>::infinity(), DefaultDecimals, 0.0},
    };
    for (const ResolutionCase &c : cases) {
        QDoubleSpinBox box;
        // Read before applyResolution, because an unusable resolution must leave exactly this step
        // in place.
        const double defaultStep = box.singleStep();
        applyResolution(&box, c.resolution);
        EXPECT_EQ(box.decimals(), c.decimals) << c.resolution;
        EXPECT_DOUBLE_EQ(box.singleStep(), c.step == 0.0 ? defaultStep : c.step) << c.resolution;
    }
}

TEST(SpinBoxResolutionTest, StoredValuesSurviveANoOpEdit)
{
    QDoubleSpinBox frequency;
    // The range comes before the value: setValue clamps, and the default maximum of 99.99 would
    // cut 1000.5 down.
    frequency.setRange(20, 20000);
    applyResolution(&frequency, 0.5);
    frequency.setValue(1000.5);
    EXPECT_DOUBLE_EQ(frequency.value(), 1000.5);

    QDoubleSpinBox quality;
    quality.setRange(0.1, 10);
    // A QDoubleSpinBox rounds a value to its decimals when it is set, so the resolution has to be
    // applied first. With the default two decimals 0.7025 would be stored as 0.70.
    applyResolution(&quality, 0.0025);
    quality.setValue(0.7025);
    EXPECT_DOUBLE_EQ(quality.value(), 0.7025);
}

// A one-column table whose cells say what the delegate should do.
class DelegateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setColumnCount(1);
        view.setModel(&model);
        view.setItemDelegate(delegate);
        view.resize(300, 200);
    }

    // Appends a row, so the item has a valid index as soon as this returns and tests can add
    // further roles through the pointer. The model owns the item. QStandardItem keeps EditRole and
    // DisplayRole as one value, so setting either changes both.
    QStandardItem *addCell(const QString &editorType, const QVariant &value = {})
    {
        auto *item = new QStandardItem;
        item->setData(editorType, EditorTypeRole);
        item->setData(value, Qt::EditRole);
        model.appendRow(item);
        return item;
    }

    // Calls createEditor directly, without the view's editing machinery: nothing loads the cell's
    // value into the widget or writes it back. Tests that need this use view.edit(). The result is
    // null when the delegate offers no editor, and it stays valid only until the next call, which
    // deletes it.
    QWidget *editorFor(QStandardItem *item)
    {
        QStyleOptionViewItem option;
        option.rect = view.visualRect(item->index());
        editor.reset(delegate->createEditor(view.viewport(), option, item->index()));
        return editor.get();
    }

    QStandardItemModel model;
    QTableView view;
    // Needs the view to be constructed already, so it must stay declared after it; the view owns
    // the delegate as its parent.
    FancyTableDelegate *delegate = new FancyTableDelegate(&view);
    // Declared last so that it is destroyed first. The editor is a child of the viewport, and if
    // the view went first it would delete the editor and leave this pointer to delete it again.
    std::unique_ptr<QWidget> editor;
};

TEST_F(DelegateFixture, ScalarEditorTakesRangeResolutionAndUnit)
{
    QStandardItem *cell = addCell("scalar", 12.5);
    cell->setData(-5.0, MinimumRole);
    cell->setData(1000.0, MaximumRole);
    cell->setData(0.05, ResolutionRole);
    cell->setData(" dB", UnitRole);
    auto *box = qobject_cast<QDoubleSpinBox *>(editorFor(cell));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minimum(), -5.0);
    EXPECT_EQ(box->maximum(), 1000.0);
    EXPECT_EQ(box->decimals(), 2);
    EXPECT_DOUBLE_EQ(box->singleStep(), 0.5);
    EXPECT_EQ(box->suffix(), " dB");
}

TEST_F(DelegateFixture, PickInValueListIsWrittenAtOnce)
{
    QStandardItem *cell = addCell("valuelist", 20);
    cell->setData(QStringList{"ten", "twenty", "thirty"}, ValueListRole);
    // Texts and values are parallel lists: the stored 20 is the second value, so the editor has to
    // open on index 1, "twenty".
    cell->setData(QVariantList{10, 20, 30}, ValueListDataRole);
    view.show();
    // Opens the editor through the view, so that loading the value and committing a pick take the
    // same path as for a user.
    view.edit(cell->index());
    auto *combo = view.findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    // Showing the stored value is not a pick: nothing is committed and the editor stays.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_FALSE(combo->property("justclicked").isValid());
    // Gives a queued commit or close the chance to run; the same combo box must still be there
    // afterwards.
    QCoreApplication::processEvents();
    ASSERT_EQ(view.findChild<QComboBox *>(), combo);

    combo->setCurrentIndex(2);
    // Index 2 stands for the value 30, and that is what gets written, not the text "thirty". No
    // events are processed between the pick and this check, so the write has to happen within
    // setCurrentIndex.
    EXPECT_EQ(cell->data(Qt::EditRole).toInt(), 30);
    EXPECT_TRUE(combo->property("justclicked").toBool());
}

TEST_F(DelegateFixture, ValueListWithoutValueForEveryTextOffersOnlyThePairs)
{
    QStandardItem *cell = addCell("valuelist", 1);
    cell->setData(QStringList{"one", "two", "three"}, ValueListRole);
    cell->setData(QVariantList{1, 2}, ValueListDataRole);
    auto *combo = qobject_cast<QComboBox *>(editorFor(cell));
    ASSERT_NE(combo, nullptr);
    // "three" has no partner in the value list, so picking it would leave nothing to write; the
    // shorter list sets the count.
    EXPECT_EQ(combo->count(), 2);
}

TEST_F(DelegateFixture, ListModelEditorShowsTheGivenModel)
{
    QStringListModel names({"a", "b"});
    QStandardItem *cell = addCell("listmodel");
    // The explicit QObject pointer type matters: a QVariant remembers the static type it was
    // given, and a QStringListModel pointer would be stored as another type.
    cell->setData(QVariant::fromValue<QObject *>(&names), ValueListRole);
    auto *combo = qobject_cast<QComboBox *>(editorFor(cell));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->model(), &names);

    QStandardItem *notAModel = addCell("listmodel");
    // The view is a QObject but not an item model. The editor must still be created, only without
    // adopting the object as its model.
    notAModel->setData(QVariant::fromValue<QObject *>(&view), ValueListRole);
    combo = qobject_cast<QComboBox *>(editorFor(notAModel));
    ASSERT_NE(combo, nullptr);
    EXPECT_NE(combo->model(), static_cast<QAbstractItemModel *>(&names));
}

TEST_F(DelegateFixture, UnknownTypeGetsNoEditor)
{
    // An unrecognised type gives null instead of some default editor, while a cell that names no
    // type still gets a line edit for its text.
    EXPECT_EQ(editorFor(addCell("colourwheel")), nullptr);
    EXPECT_NE(qobject_cast<QLineEdit *>(editorFor(addCell(QString(), "text"))), nullptr);
}

TEST_F(DelegateFixture, ButtonCellReleaseTriggersActionOrClearsTheValue)
{
    QAction action;
    QSignalSpy triggered(&action, &QAction::triggered);
    QStandardItem *withAction = addCell("button", "keep");
    withAction->setData(QVariant::fromValue<QObject *>(&action), ButtonActionRole);
    QStandardItem *withoutAction = addCell("button", "clear me");
    QStandardItem *disabled = addCell("button", "disabled");
    disabled->setEnabled(false);
    view.show();

    // Mouse events for cells go to the viewport, whose coordinates visualRect uses. One click on
    // each cell covers three outcomes: an action is triggered and the value kept, a missing action
    // clears the value, and a disabled cell ignores the click.
    for (QStandardItem *item : {withAction, withoutAction, disabled})
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(item->index()).center());
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(withAction->data(Qt::EditRole).toString(), "keep");
    EXPECT_FALSE(withoutAction->data(Qt::EditRole).isValid());
    EXPECT_EQ(disabled->data(Qt::EditRole).toString(), "disabled");
}

TEST_F(DelegateFixture, MenuCellHoldsAButtonWithTheCellsActions)
{
    QAction first("first");
    QAction second("second");
    QStandardItem *cell = addCell("menu");
    cell->setData("Actions", Qt::DisplayRole);
    cell->setData(QVariant::fromValue(QList<QAction *>{&first, &second}), ValueListRole);
    QStandardItem *disabled = addCell("menu");
    disabled->setEnabled(false);
    view.show();
    view.grab(); // paints, which places the buttons

    auto *button = qobject_cast<QPushButton *>(view.indexWidget(cell->index()));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Actions");
    ASSERT_NE(button->menu(), nullptr);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator of macro arguments.
    EXPECT_EQ(button->menu()->actions(), (QList<QAction *>{&first, &second}));
    EXPECT_EQ(button->geometry(), view.visualRect(cell->index()));
    // A disabled cell gets its button too, but one that cannot be pressed.
    ASSERT_NE(view.indexWidget(disabled->index()), nullptr);
    EXPECT_FALSE(view.indexWidget(disabled->index())->isEnabled());
}

TEST(ProgressBarDelegateTest, FractionBecomesPermille)
{
    QStandardItemModel model(5, 1);
    // Fractions are scaled by 1000 and rounded: 0.4996 gives 499.6 and so 500. A slightly negative
    // value stays negative at -10, 2.0 is capped at 1000, and both an unset value and NaN count as
    // 0.
    const QVariant values[] = {-0.01, 0.4996, QVariant(), 2.0, std::numeric_limits<double>::quiet_NaN()};
    const int expected[] = {-10, 500, 0, 1000, 0};
    for (int row = 0; row < 5; ++row) {
        model.setData(model.index(row, 0), values[row], ProgressRole);
        EXPECT_EQ(ProgressBarDelegate::progressPermille(model.index(row, 0)), expected[row]) << row;
    }
}

TEST(FixedRelativeColumnSizeTableViewTest, ColumnsFillTheViewportExactly)
{
    QStandardItemModel model(2, 3);
    FixedRelativeColumnSizeTableView view;
    view.setModel(&model);
    // A scroll bar that came or went would change the viewport width the columns are measured
    // against.
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setRelColumnWidths({0.25, 0.25, 0.5});
    view.show();
    QCoreApplication::processEvents();
    // The difference between view and viewport is the frame plus the row header, known only after
    // the first layout. Adding 101 to it makes the viewport exactly 101 pixels wide, a width the
    // fractions do not divide evenly.
    view.resize(view.width() - view.viewport()->width() + 101, 100);
    QCoreApplication::processEvents();
    ASSERT_EQ(view.viewport()->width(), 101);
    EXPECT_EQ(view.columnWidth(0), 25);
    EXPECT_EQ(view.columnWidth(1), 25);
    // A quarter of 101 is 25.25, cut to 25 for each of the first two columns. The last one takes
    // what is left, 101 - 50 = 51, so no gap remains at the right edge.
    EXPECT_EQ(view.columnWidth(2), 51);

    // Fewer widths than the model's three columns are accepted, and the new widths apply at once,
    // without a resize or an event loop pass.
    view.setRelColumnWidths({1.0});
    EXPECT_EQ(view.columnWidth(0), 101);
}

TEST(PartiallySortableHeaderViewTest, OnlyListedSectionsTakeClicks)
{
    QStandardItemModel model(2, 3);
    QTableView view;
    view.setModel(&model);
    auto *header = new PartiallySortableHeaderView({0, 2}, &view);
    view.setHorizontalHeader(header);
    view.setSortingEnabled(true);
    view.show();
    QSignalSpy clicked(header, &QHeaderView::sectionClicked);
    for (int section = 0; section < 3; ++section) {
        // The click goes to the middle of a section, away from the edges, where a header may take
        // it as the start of a resize.
        const QPoint centre(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }
    // Three clicks but two signals: section 1 is not in the list given to the header and stays
    // silent.
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 0);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 2);
}

TEST(RowWiseHoverTableViewTest, ReportsTheRowUnderTheMouseAndLeaving)
{
    QStandardItemModel model(3, 2);
    RowWiseHoverTableView view;
    view.setModel(&model);
    view.resize(300, 300);
    view.show();
    // Created after the view is shown, so that only the moves below are counted.
    QSignalSpy changed(&view, &RowWiseHoverTableView::hoveredRowChanged);
    const QPoint row1 = view.visualRect(model.index(1, 0)).center();
    QTest::mouseMove(view.viewport(), row1);
    QTest::mouseMove(view.viewport(), row1 + QPoint(1, 0)); // same row: no signal
    QTest::mouseMove(view.viewport(), view.visualRect(model.index(2, 1)).center());
    QEvent leave(QEvent::Leave);
    // The leave event goes to the view itself and is delivered before sendEvent returns. Together
    // with the two row changes it makes three signals, and -1 stands for no row.
    QCoreApplication::sendEvent(&view, &leave);
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 2);
    EXPECT_EQ(changed.at(2).at(0).toInt(), -1);
    EXPECT_EQ(view.hoveredRow(), -1);
}

// Records the hover state of every cell it paints.
class RecordingDelegate : public QStyledItemDelegate
{
public:
    // Draws nothing and only notes the option it receives, which shows what the decorator changed
    // before it passed the call on.
    void paint(QPainter *, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        hovered[{index.row(), index.column()}] = option.state & QStyle::State_MouseOver;
    }
    // Mutable because paint is const. A later paint of the same cell overwrites its entry, so the
    // map holds the latest state.
    mutable QMap<QPair<int, int>, bool> hovered;
};

TEST(RowWiseHoverDelegateDecoratorTest, WholeHoveredRowLooksHoveredAndSignalsPassThrough)
{
    QStandardItemModel model(3, 2);
    // A model built from row and column counts holds no items yet; without this loop item(2, 1)
    // below would return null.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column)
            model.setItem(row, column, new QStandardItem);
    }
    model.item(2, 1)->setSelectable(false);
    RowWiseHoverTableView view;
    view.setModel(&model);
    auto *wrapped = new RecordingDelegate;
    auto *decorator = new RowWiseHoverDelegateDecorator(wrapped, &view);
    view.setItemDelegate(decorator);
    view.resize(300, 300);
    view.show();
    // The mouse is over column 0 of row 2. The other row must stay unmarked, and the cell in
    // column 1 of the hovered row is left out because it cannot be selected.
    QTest::mouseMove(view.viewport(), view.visualRect(model.index(2, 0)).center());
    view.grab();
    EXPECT_FALSE(wrapped->hovered.value({1, 0}));
    EXPECT_TRUE(wrapped->hovered.value({2, 0}));
    EXPECT_FALSE(wrapped->hovered.value({2, 1})); // not selectable

    QSignalSpy commits(decorator, &QAbstractItemDelegate::commitData);
    // The view listens to the decorator only, so a commit from the wrapped delegate has to be
    // emitted again by the decorator to reach it.
    emit wrapped->commitData(&view);
    EXPECT_EQ(commits.count(), 1);
    delete wrapped; // takes the decorator with it
}

// One placeholder row in front of the source rows.
class PlaceholderProxy : public AbstractExtraRowProxyModel
{
public:
    using AbstractExtraRowProxyModel::AbstractExtraRowProxyModel;

protected:
    // Answers for the display role alone; other roles get an invalid value. The index is ignored
    // because there is just one extra row.
    QVariant dataForExtraRow(const QModelIndex &, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant("none") : QVariant();
    }
};

TEST(AbstractExtraRowProxyModelTest, MapsRowsBehindTheExtraOnes)
{
    QStringListModel source({"a", "b", "c"});
    PlaceholderProxy proxy(1, &source);
    // Checks the model contract on every change the proxy announces, and aborts the run at the
    // first violation.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(proxy.rowCount(), 4);
    EXPECT_EQ(proxy.data(proxy.index(0, 0)).toString(), "none");
    // With one extra row, source row n is proxy row n + 1. The extra row has no source
    // counterpart, so mapping it back gives an invalid index.
    EXPECT_EQ(proxy.mapFromSource(source.index(0, 0)).row(), 1);
    EXPECT_EQ(proxy.data(proxy.index(1, 0)).toString(), "a");
    EXPECT_FALSE(proxy.mapToSource(proxy.index(0, 0)).isValid());
    EXPECT_FALSE(proxy.index(4, 0).isValid());

    QSignalSpy inserted(&proxy, &QAbstractItemModel::rowsInserted);
    source.insertRows(0, 2);
    ASSERT_EQ(inserted.count(), 1);
    // Source rows 0 and 1 were inserted, which the proxy must report shifted, as first row 1 and
    // last row 2.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 2);
    EXPECT_EQ(proxy.rowCount(), 6);
    source.removeRows(0, 2);
    EXPECT_EQ(proxy.rowCount(), 4);
}

TEST(AbstractExtraRowProxyModelTest, SelectionFollowsSortAndMoveOfTheSource)
{
    QStringListModel source({"c", "a", "b"});
    PlaceholderProxy proxy(1, &source);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Views keep selections as persistent indexes, so these two stand in for a selected source row
    // and a selected placeholder.
    QPersistentModelIndex c(proxy.index(1, 0));
    QPersistentModelIndex none(proxy.index(0, 0));

    source.sort(0); // a layout change
    // Sorted, the source reads a, b, c: "c" moved from source row 0 to 2 and so to proxy row 3.
    // The placeholder does not take part in the sort.
    EXPECT_EQ(c.row(), 3);
    EXPECT_EQ(c.data().toString(), "c");
    EXPECT_EQ(none.row(), 0);

    QSignalSpy moved(&proxy, &QAbstractItemModel::rowsMoved);
    ASSERT_TRUE(source.moveRows({}, 2, 1, {}, 0)); // "c" to the front
    ASSERT_EQ(moved.count(), 1);
    // Arguments 1 and 4 of rowsMoved are the first moved row and the destination. Source row 2
    // moving to 0 becomes proxy row 3 moving to 1, still behind the placeholder.
    EXPECT_EQ(moved.at(0).at(1).toInt(), 3);
    EXPECT_EQ(moved.at(0).at(4).toInt(), 1);
    EXPECT_EQ(c.row(), 1);
    EXPECT_EQ(c.data().toString(), "c");
}

TEST(HtmlDelegateTest, SizeFollowsTheRenderedTextNotTheMarkup)
{
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), "<b>a</b>");
    model.setData(model.index(1, 0), "<b>a</b><br/>second line, somewhat longer");
    HtmlDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 400, 20);
    option.decorationSize = QSize(4, 4);
    const QSize one = delegate.sizeHint(option, model.index(0, 0));
    const QSize two = delegate.sizeHint(option, model.index(1, 0));
    EXPECT_GT(two.width(), one.width());
    EXPECT_GT(two.height(), one.height());
    // The markup is not shown: "<b>a</b>" is about as wide as "a", far narrower than its source text.
    model.setData(model.index(0, 0), "a");
    EXPECT_NEAR(delegate.sizeHint(option, model.index(0, 0)).width(), one.width(), 3);
    // The entities render as the visible characters of a tag, eight in all, so this cell must come
    // out clearly wider than the single bold letter.
    model.setData(model.index(0, 0), "&lt;b&gt;a&lt;/b&gt;");
    EXPECT_GT(delegate.sizeHint(option, model.index(0, 0)).width(), one.width() + 10);
}

// The first and last row of a cell where its text leaves dark ink; (-1, -1) without any.
QPair<int, int> inkRows(const QImage &image, const QRect &cell)
{
    QPair<int, int> rows(-1, -1);
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
                break;
            }
        }
    }
    return rows;
}

// Rich text stands where the view puts plain text: the same height and the same centre line in a
// tall row, not a sliver at the top of the cell.
TEST(HtmlDelegateTest, TextSitsWhereAPlainCellPutsIt)
{
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 0), QStringLiteral("Preset 12"));
    model.setData(model.index(0, 1), QStringLiteral("Preset 12"));
    QTableView view;
    view.setModel(&model);
    // Column 0 keeps the view's default delegate and serves as the reference for the same text in
    // column 1.
    view.setItemDelegateForColumn(1, new HtmlDelegate(&view));
    // Black on white whatever the desktop theme, because inkRows tells text from background by a
    // fixed grey threshold.
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    view.setPalette(palette);
    view.setShowGrid(false);
    view.horizontalHeader()->setDefaultSectionSize(160);
    for (int rowHeight : {24, 48}) {
        view.verticalHeader()->setDefaultSectionSize(rowHeight);
        view.resize(420, 140);
        view.show();
        QApplication::processEvents();
        // Grabs the viewport and not the whole view, so that visualRect's coordinates are image
        // coordinates.
        const QImage image = view.viewport()->grab().toImage();
        const QPair<int, int> plain = inkRows(image, view.visualRect(model.index(0, 0)));
        const QPair<int, int> rich = inkRows(image, view.visualRect(model.index(0, 1)));
        // Without ink in either cell both pairs would be (-1, -1), and the comparisons below would
        // pass on two empty cells.
        ASSERT_GE(plain.first, 0) << rowHeight;
        ASSERT_GE(rich.first, 0) << rowHeight;
        EXPECT_NEAR(rich.second - rich.first, plain.second - plain.first, 1) << rowHeight;
        // The sum of first and last row is twice the centre, so a tolerance of 2 allows the centre
        // to be off by one pixel.
        EXPECT_NEAR(rich.first + rich.second, plain.first + plain.second, 2) << rowHeight << " (twice the centre line)";
    }
}

TEST(MatrixTableViewTest, ReportsFocus)
{
    QWidget window;
    auto *view = new MatrixTableView(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 200);
    window.show();
    window.activateWindow();
    QSignalSpy focused(view, &MatrixTableView::focused);
    QSignalSpy unfocused(view, &MatrixTableView::unfocused);
    view->setFocus();
    // A widget gets the focus only once its window is active, which the window system may grant
    // later. Hence the wait instead of an immediate check.
    ASSERT_TRUE(waitFor([&] { return focused.count() == 1; }, 2000));
    other->setFocus();
    ASSERT_TRUE(waitFor([&] { return unfocused.count() == 1; }, 2000));
}

} // namespace
