/*
 * Puts the preset table view and several item delegates to work on small item models and checks
 * what comes back as actions, model changes, signals, editors or pixels. The preset tests share a
 * model that records copies and drops instead of moving presets, so each test acts on the view and
 * then reads the record. The delegate tests store the cell's kind and limits in item roles first,
 * since the delegates pick editors and buttons from them. Where buttons are expected inside cells,
 * the view is grabbed before they are looked up.
 */
#include "zangui/delegates/descriptionfilemanagerdelegate.h"
#include "zangui/delegates/itemroles.h"
#include "zangui/delegates/radiobuttondelegate.h"
#include "zangui/delegates/styledeqtabledelegate.h"
#include "zangui/delegates/userpresettableview.h"
#include "zangui/delegates/validatingdelegate.h"
#include "zangui/input/frequencyspinbox.h"
#include "zangui/models/abstracttreetablemodel.h"
#include "zangui/style/globalstyleparams.h"

#include "qel/preset/userpresetmimedata.h"

#include "support/doubleclick.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ZanGui;

// Presets of one device, named by the device.
class DevicePresets : public Qel::UserPresetMimeData
{
public:
    // The text form is filled as well, so this data also answers as plain text; for amp A it
    // reads: Presets on "amp A":
    explicit DevicePresets(const QString &device) : m_device(device) { setText("Presets on \"" + device + "\":"); }
    bool hasLocalPresets() const override { return false; }
    Zan::DeviceSpecMini deviceSpecMini() const override { return {}; }
    // The model below decides by this name alone whether it takes the presets.
    QString technicalNameSrc() const override { return m_device; }

private:
    QString m_device;
};

// The presets of one device: takes copies only from other devices, as the device list model does.
class DevicePresetModel : public QStandardItemModel
{
public:
    DevicePresetModel() : QStandardItemModel(4, 2) {}
    // Counts indexes, not rows, so the count equals the number of copied rows just when the view
    // passes one index for each row. The returned object is new and belongs to the caller.
    QMimeData *mimeData(const QModelIndexList &indexes) const override
    {
        copiedRows = indexes.size();
        return new DevicePresets("amp A");
    }
    // Action, position and parent play no part in the answer. The cast gives null for data that is
    // not presets, and for null itself, so both are refused before the name is read.
    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const override
    {
        auto *presets = qobject_cast<const Qel::UserPresetMimeData *>(data);
        return presets && presets->technicalNameSrc() != "amp A";
    }
    // Expects data that canDropMimeData has accepted, because the cast result is used without a
    // check. Nothing is inserted; the source name and the action are kept for the test to compare.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &) override
    {
        drops.append({qobject_cast<const Qel::UserPresetMimeData *>(data)->technicalNameSrc(), action});
        return true;
    }
    // Mutable because mimeData is const in the base class and still has to record the count.
    mutable int copiedRows = 0;
    QList<QPair<QString, Qt::DropAction>> drops;
};

// Members are destroyed in reverse order, so the view goes before the model it shows.
class UserPresetTableViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clipboard belongs to the whole application and outlives a test. Presets left there
        // by an earlier test could enable the paste action before the first check.
        QApplication::clipboard()->clear();
        view.setModel(&model);
        view.resize(400, 300);
        view.show();
        // Row 1 is the one row with an action of its own, which the context menu test relies on.
        // The list holds a plain pointer, so the fixture keeps the action alive.
        model.setData(model.index(1, 0), QVariant::fromValue(QList<QAction *>{&recall}), ContextActionsRole);
    }

    // Leaves exactly the given rows selected. Each one is selected through its first cell, and the
    // Rows flag widens that to the full row; without the clearing, rows from an earlier call would
    // stay in the selection.
    void selectRows(std::initializer_list<int> rows)
    {
        view.selectionModel()->clearSelection();
        for (int row : rows)
            view.selectionModel()->select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    DevicePresetModel model;
    UserPresetTableView view;
    QAction recall{"Recall"};
};

TEST_F(UserPresetTableViewFixture, PasteOnlyWhatTheModelTakes)
{
    EXPECT_FALSE(view.pasteAction()->isEnabled());
    // The clipboard takes ownership of the object. No refresh is requested from the view, so the
    // action's state must already match the new content when it is read.
    QApplication::clipboard()->setMimeData(new DevicePresets("amp A"));
    EXPECT_FALSE(view.pasteAction()->isEnabled());
    QApplication::clipboard()->setMimeData(new DevicePresets("amp B"));
    EXPECT_TRUE(view.pasteAction()->isEnabled());
    // Triggering a disabled action does nothing, so the drop recorded below also depends on the
    // action being enabled here.
    view.pasteAction()->trigger();
    ASSERT_EQ(model.drops.size(), 1);
    EXPECT_EQ(model.drops.at(0).first, "amp B");
    EXPECT_EQ(model.drops.at(0).second, Qt::CopyAction);
}

TEST_F(UserPresetTableViewFixture, CopyFollowsFlagAndSelection)
{
    // Selecting before the flag is set keeps the two conditions apart: first a selection without
    // the flag, at the end the flag without a selection. Copying needs both.
    selectRows({0, 2});
    EXPECT_FALSE(view.copyAction()->isVisible());
    EXPECT_FALSE(view.copyAction()->isEnabled());
    view.setCopyEnabled(true);
    EXPECT_TRUE(view.copyAction()->isVisible());
    EXPECT_TRUE(view.copyAction()->isEnabled());
    view.copyAction()->trigger();
    // Two selected rows of two columns are four cells, so 2 shows that the view hands over one
    // index per row.
    EXPECT_EQ(model.copiedRows, 2);
    EXPECT_NE(qobject_cast<const Qel::UserPresetMimeData *>(QApplication::clipboard()->mimeData()), nullptr);
    view.selectionModel()->clearSelection();
    EXPECT_FALSE(view.copyAction()->isEnabled());
}

TEST_F(UserPresetTableViewFixture, ContextMenuAddsRowActionsForOneSelectedRow)
{
    const QPoint row1 = view.visualRect(model.index(1, 0)).center();
    const QList<QAction *> own = view.actions();
    EXPECT_TRUE(own.contains(view.pasteAction()));
    EXPECT_EQ(view.contextMenuActions(QPoint(390, 290)), own); // empty space
    // Row 1 under the pointer has an action, but with two rows selected it is not offered, since
    // it would be unclear which rows it applies to.
    selectRows({1, 2});
    EXPECT_EQ(view.contextMenuActions(row1), own);
    selectRows({1});
    const QList<QAction *> offered = view.contextMenuActions(row1);
    // The two extra entries are a separator and the row's single action, placed after the view's
    // own actions in that order.
    ASSERT_EQ(offered.size(), own.size() + 2);
    EXPECT_TRUE(offered.at(own.size())->isSeparator());
    EXPECT_EQ(offered.last(), &recall);
}

TEST_F(UserPresetTableViewFixture, DragsOfPresetsFromElsewhereAreCopies)
{
    view.setDragDropMode(QAbstractItemView::DragDrop); // as the windows set it
    // The drag events keep just a pointer to this data, so it must outlive them and stays on the
    // stack.
    DevicePresets presets("amp B");
    const QPoint at = view.visualRect(model.index(0, 0)).center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &presets, Qt::LeftButton, Qt::NoModifier);
    // An item view receives its drag events through the viewport, so they are sent there and not
    // to the view itself.
    QApplication::sendEvent(view.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());

    QMimeData plain;
    plain.setText("not presets");
    // Presets carry text too, so text alone must not be enough to get a drag accepted.
    QDragEnterEvent refused(at, Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    // The source offers both copy and move and no key is held. Settling on copy matters because
    // after a move the source would normally remove what was dragged.
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &presets, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
}

// An EQ table row: scalar cells in dB, Hz and without unit, then a toggle and a remove button.
class StyledEqFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setColumnCount(5);
        for (int row = 0; row < 2; ++row) {
            // Columns 0 to 2 become the scalar cells, 3 the toggle and 4 the remove button; the
            // tests address cells by these numbers.
            QList<QStandardItem *> items;
            for (const char *unit : {" dB", " Hz", " "}) {
                auto *item = new QStandardItem;
                item->setData("scalar", AbstractTreeTableModel::EditorTypeRole);
                item->setData(unit, AbstractTreeTableModel::SuffixRole);
                item->setData(0.1, AbstractTreeTableModel::StepRole);
                item->setData(0.1, AbstractTreeTableModel::MinimumRole);
                item->setData(20000.0, AbstractTreeTableModel::MaximumRole);
                // The same number as the model row. The tests expect it back as the argument of
                // elementHovered and as the button's eqId property.
                item->setData(row, AbstractTreeTableModel::RowRole);
                items << item;
            }
            for (const char *buttonType : {"checkbox", "remove"}) {
                auto *item = new QStandardItem;
                item->setData("button", AbstractTreeTableModel::EditorTypeRole);
                item->setData(buttonType, AbstractTreeTableModel::ButtonTypeRole);
                item->setData(row, AbstractTreeTableModel::RowRole);
                items << item;
            }
            model.appendRow(items);
        }
        view.setModel(&model);
        view.setItemDelegate(delegate);
        view.resize(600, 200);
        view.show();
        // Grabbing renders the view at once, without waiting for the event loop, so the cells have
        // been painted before a test asks for their buttons.
        view.grab();
    }

    // The fixture owns the editor and deletes the previous one on each call, so a pointer from an
    // earlier call must not be used after the next.
    QWidget *editorFor(int row, int column)
    {
        editor.reset(delegate->createEditor(view.viewport(), QStyleOptionViewItem(), model.index(row, column)));
        return editor.get();
    }

    QStandardItemModel model;
    QTableView view;
    // Needs the view as its parent, which also deletes it, so it has to be declared after the
    // view.
    StyledEqTableDelegate *delegate = new StyledEqTableDelegate(&view);
    // Declared last so that it is destroyed before the view. Otherwise the viewport would delete
    // the editor as its child and this pointer would delete it again.
    std::unique_ptr<QWidget> editor;
};

TEST_F(StyledEqFixture, EditorByUnit)
{
    QSignalSpy hovered(delegate, &StyledEqTableDelegate::elementHovered);
    auto *gain = qobject_cast<QDoubleSpinBox *>(editorFor(1, 0));
    ASSERT_NE(gain, nullptr);
    // The cast above also succeeds for classes derived from the spin box, so the frequency box has
    // to be ruled out separately.
    EXPECT_EQ(dynamic_cast<FrequencyDoubleSpinBox *>(gain), nullptr);
    EXPECT_EQ(gain->decimals(), 1);
    // Without keyboard tracking the box reports a typed value once it is complete, not after each
    // key.
    EXPECT_FALSE(gain->keyboardTracking());
    // Creating an editor counts as hovering its row: row 1 is reported although no mouse event was
    // sent.
    EXPECT_EQ(hovered.last().at(0).toInt(), 1);

    EXPECT_NE(dynamic_cast<FrequencyDoubleSpinBox *>(editorFor(0, 1)), nullptr);

    auto *quality = qobject_cast<QDoubleSpinBox *>(editorFor(0, 2));
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(quality->decimals(), 2);
    // The step has to grow with the value, from 0.5 to 15.0, although the step role holds a
    // constant 0.1.
    quality->setValue(0.5);
    const double smallStep = quality->singleStep();
    quality->setValue(15.0);
    EXPECT_GT(quality->singleStep(), smallStep);
    // A typed value outside the range goes to the nearest limit instead of back to the previous
    // value.
    EXPECT_EQ(quality->correctionMode(), QAbstractSpinBox::CorrectToNearestValue);
}

TEST_F(StyledEqFixture, ButtonsCarryTheirEqAndLeavingReportsMinusOne)
{
    auto *toggle = qobject_cast<QPushButton *>(view.indexWidget(model.index(1, 3)));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isCheckable());
    EXPECT_EQ(toggle->property("eqId").toInt(), 1);
    auto *remove = qobject_cast<QPushButton *>(view.indexWidget(model.index(0, 4)));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->toolTip(), "Remove EQ");

    // The spy starts after the grab in the setup, so the count of two covers just the enter and
    // leave events sent below.
    QSignalSpy hovered(delegate, &StyledEqTableDelegate::elementHovered);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(toggle, &enter);
    QEvent leave(QEvent::Leave);
    // Leave goes to the view, not to the button: leaving the table is what resets the hovered
    // element to -1.
    QApplication::sendEvent(&view, &leave);
    ASSERT_EQ(hovered.count(), 2);
    EXPECT_EQ(hovered.at(0).at(0).toInt(), 1);
    EXPECT_EQ(hovered.at(1).at(0).toInt(), -1);
}

TEST(RadioButtonDelegateTest, ReleaseSetsAndEveryClickIsConsumed)
{
    QStandardItemModel model(2, 1);
    model.setData(model.index(0, 0), false);
    model.setData(model.index(1, 0), true);
    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(new RadioButtonDelegate(&view));
    view.resize(200, 200);
    view.show();
    // The style object is shared by the whole process, so the brush stays set after this test. It
    // is set before the grab below, which paints with it.
    GlobalStyleParams::instance()->setTableRadioCheckedBrush(QColor(0, 200, 0));

    const QRect cell0 = view.visualRect(model.index(0, 0));
    const QImage before = view.viewport()->grab().toImage();
    // The checked mark covers the centre of its cell, so one pixel tells row 1, which is true,
    // from row 0, which is false.
    EXPECT_EQ(before.pixelColor(view.visualRect(model.index(1, 0)).center()), QColor(0, 200, 0));
    EXPECT_NE(before.pixelColor(cell0.center()), QColor(0, 200, 0));

    // A press alone must leave the model untouched; the value changes on release.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, cell0.center());
    EXPECT_FALSE(model.data(model.index(0, 0)).toBool());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, cell0.center());
    EXPECT_TRUE(model.data(model.index(0, 0)).toBool());
    // A double click is among the view's default edit triggers and these items are editable by
    // default, so the delegate has to consume it to keep an editor from opening.
    doubleClickAt(view.viewport(), view.visualRect(model.index(1, 0)).center());
    EXPECT_EQ(view.findChild<QLineEdit *>(), nullptr); // no editor opened
}

TEST(ValidatingDelegateTest, EditorCarriesTheValidator)
{
    QIntValidator validator(0, 99);
    ValidatingDelegate delegate(&validator);
    QWidget parent;
    // The invalid index will do because the validator is the same for every cell. The editor is
    // declared after its parent and so is deleted first, which takes it out of the parent's
    // children.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), QModelIndex()));
    auto *edit = qobject_cast<QLineEdit *>(editor.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->validator(), &validator);
}

TEST(DescriptionFileManagerDelegateTest, UninstallButtonReportsTheFile)
{
    QStandardItemModel model(2, 1);
    // Row 0 alone gets these roles. Row 1 stays empty to show that a cell not marked as a button
    // gets none. The string in the second role is what the signal must deliver.
    model.setData(model.index(0, 0), "button", Qt::UserRole);
    model.setData(model.index(0, 0), "speaker-lib-7", Qt::UserRole + 1);
    model.setData(model.index(0, 0), "Uninstall", Qt::ToolTipRole);
    QTableView view;
    view.setModel(&model);
    auto *delegate = new DescriptionFileManagerDelegate(&view);
    view.setItemDelegate(delegate);
    view.show();
    view.grab();
    auto *button = qobject_cast<QPushButton *>(view.indexWidget(model.index(0, 0)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(view.indexWidget(model.index(1, 0)), nullptr);
    EXPECT_EQ(button->toolTip(), "Uninstall");
    EXPECT_EQ(button->iconSize(), QSize(32, 32));
    QSignalSpy requested(delegate, &DescriptionFileManagerDelegate::uninstallRequested);
    button->click();
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), "speaker-lib-7");

    // The change reaches the button with the next painting, and the same button is updated, since
    // the pointer from before is still used.
    model.item(0, 0)->setEnabled(false);
    view.grab();
    EXPECT_FALSE(button->isEnabled());
}

} // namespace
