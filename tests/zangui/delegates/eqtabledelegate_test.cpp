/*
 * Checks the EQ table's delegate inside a real view, then the helper functions for preset names,
 * band selection and number conversion. The fixture fills a model with rows whose roles choose an
 * editor or a button, and paints once so that the buttons sit in their cells. Clicks and picks
 * then travel from the cell widget through the delegate into the model, where the tests read them
 * back. The helper tests need no view and run through small sets of inputs.
 */
#include "zangui/delegates/eqtabledelegate.h"
#include "zangui/editors/presetitemhelpers.h"
#include "zangui/models/abstracttreetablemodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ZanGui;

// An EQ-like table: column 0 a check button, column 1 a value list, column 2 a scalar, column 3 remove.
class EqTableDelegateFixture : public ::testing::Test
{
protected:
    // The delegate has to be set before the paint, since painting is what makes it create the cell
    // buttons.
    void SetUp() override
    {
        model.setColumnCount(4);
        for (int row = 0; row < 3; ++row)
            addRow();
        view.setModel(&model);
        view.setItemDelegate(delegate);
        view.resize(500, 300);
        view.show();
        view.grab(); // paints, which puts the buttons into their cells
    }

    void addRow()
    {
        auto *active = new QStandardItem;
        active->setData("button", AbstractTreeTableModel::EditorTypeRole);
        active->setData("checkbox", AbstractTreeTableModel::ButtonTypeRole);
        active->setData(true, Qt::DisplayRole);
        auto *type = new QStandardItem;
        type->setData("valuelist", AbstractTreeTableModel::EditorTypeRole);
        type->setData(QStringList{"Bell", "Low Shelf"}, AbstractTreeTableModel::ValueListRole);
        // Parallel to the texts: "Bell" stands for 4 and "Low Shelf" for 5. The cell itself starts
        // with the text and holds the number after a pick.
        type->setData(QVariantList{4, 5}, AbstractTreeTableModel::ValueListDataRole);
        type->setData("Bell", Qt::DisplayRole);
        auto *gain = new QStandardItem;
        gain->setData("scalar", AbstractTreeTableModel::EditorTypeRole);
        gain->setData(-20.0, AbstractTreeTableModel::MinimumRole);
        gain->setData(20.0, AbstractTreeTableModel::MaximumRole);
        // The resolution of the value, not the spin box's step, which comes out ten times as
        // large.
        gain->setData(0.05, AbstractTreeTableModel::StepRole);
        gain->setData(" dB", AbstractTreeTableModel::SuffixRole);
        auto *remove = new QStandardItem;
        remove->setData("button", AbstractTreeTableModel::EditorTypeRole);
        remove->setData("remove", AbstractTreeTableModel::ButtonTypeRole);
        model.appendRow({active, type, gain, remove});
    }

    // Replaces and deletes the editor of the previous call, so a pointer from an earlier call must
    // not be used again. Null means that the delegate has no editor for the cell.
    QWidget *editorFor(int row, int column)
    {
        editor.reset(delegate->createEditor(view.viewport(), QStyleOptionViewItem(), model.index(row, column)));
        return editor.get();
    }

    QStandardItemModel model;
    QTableView view;
    EqTableDelegate *delegate = new EqTableDelegate(&view);
    // Must stay the last member: it is then destroyed before the view, whose viewport is its
    // parent and would otherwise delete it first.
    std::unique_ptr<QWidget> editor;
};

TEST_F(EqTableDelegateFixture, ScalarEditorKeepsEveryMultipleOfTheResolution)
{
    auto *box = qobject_cast<QDoubleSpinBox *>(editorFor(0, 2));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->decimals(), 2);
    EXPECT_DOUBLE_EQ(box->singleStep(), 0.5);
    EXPECT_EQ(box->minimum(), -20.0);
    EXPECT_EQ(box->suffix(), " dB");

    model.setData(model.index(0, 2), 1.0, AbstractTreeTableModel::StepRole);
    // The editor takes its settings from the cell when it is created, so a changed resolution
    // needs a new one: 1.0 gives no decimals and a step of 10.
    box = qobject_cast<QDoubleSpinBox *>(editorFor(0, 2));
    EXPECT_EQ(box->decimals(), 0);
    EXPECT_DOUBLE_EQ(box->singleStep(), 10.0);

    model.setData(model.index(0, 2), "int", AbstractTreeTableModel::EditorTypeRole);
    // A type this delegate does not handle gives no editor, even though the range and step roles
    // are still set.
    EXPECT_EQ(editorFor(0, 2), nullptr);
}

TEST_F(EqTableDelegateFixture, ChoiceIsWrittenAtOnce)
{
    view.edit(model.index(1, 1));
    auto *combo = view.findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    // The cell holds a text and no number, so the current entry has to be found by its text.
    EXPECT_EQ(combo->currentText(), "Bell");
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toString(), "Bell"); // opening wrote nothing
    combo->setCurrentIndex(1);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toInt(), 5);
}

TEST_F(EqTableDelegateFixture, RemoveButtonRemovesItsRowOnceAndOnlyOnAClick)
{
    auto *remove = qobject_cast<QPushButton *>(view.indexWidget(model.index(1, 3)));
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->icon().isNull()) << "the built-in remove icon exists";
    // A commit the view makes on its own changes nothing.
    delegate->setModelData(remove, &model, model.index(1, 3));
    EXPECT_EQ(model.rowCount(), 3);
    remove->click();
    EXPECT_EQ(model.rowCount(), 2);
    // The row below has moved up, so this index now names a different band. A repeated commit from
    // the button already clicked must not remove that one too: two rows stay two.
    delegate->setModelData(remove, &model, model.index(1, 3));
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(EqTableDelegateFixture, CheckButtonFollowsAndWritesTheCell)
{
    auto *check = qobject_cast<QCheckBox *>(view.indexWidget(model.index(0, 0)));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
    // The click turns the checked box off, and the new state must be in the model without a
    // separate commit.
    check->click();
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::EditRole).toBool());

    model.item(2, 0)->setEnabled(false);
    model.setData(model.index(2, 0), false, Qt::DisplayRole);
    // Both changes reach the button with a paint: it has to take over the cell's disabled state
    // and its new value.
    view.grab();
    QWidget *disabled = view.indexWidget(model.index(2, 0));
    ASSERT_NE(disabled, nullptr);
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_FALSE(qobject_cast<QCheckBox *>(disabled)->isChecked());
}

struct NameCase {
    QString name;
    QStringList existing;
    QString expected;
};

TEST(PresetItemHelpersTest, SubstituteNameIsFreeAndFits)
{
    const QString long25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    QStringList oneToNine;
    for (int n = 1; n <= 9; ++n)
        oneToNine << QStringLiteral("Preset %1").arg(n);
    // The number always fills two places, so "Preset 9" is followed by "Preset10" without a space.
    // Comparison is case-sensitive: "preset 1" does not block "Preset 1". The 25-letter name is
    // cut to 20 letters before the number is added, 22 characters in all.
    const NameCase cases[] = {
        {"Preset", {}, "Preset 1"},
        {"Preset", {"Preset 1"}, "Preset 2"},
        {"Preset", {"preset 1"}, "Preset 1"},
        {"Preset", oneToNine, "Preset10"},
        {long25, {}, long25.left(20) + " 1"},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(findSubstitutePresetName(c.name, c.existing), c.expected) << c.name.toStdString();
}

TEST(PresetItemHelpersTest, BandSelectorPicksTheLastBandAtOrBelow)
{
    QComboBox box;
    const auto type = Zan::Din::BandType(3); // third octaves
    const int n = Zan::Din::bandNamesForBandType(type).size();
    // With more than two bands, index 1 and the last index differ, so the cases below cannot be
    // confused.
    ASSERT_GT(n, 2);
    const double first = Zan::Din::exactMidbandByIndex(type, 1);
    // A frequency below every band still selects the first. The exact midband of band 1 selects
    // it, while 0.1 percent less falls back to band 0, and a huge frequency stops at the last
    // band.
    const struct {
        double frequency;
        int index;
    } cases[] = {{1.0, 0}, {first, 1}, {first * 0.999, 0}, {1e9, n - 1}};
    for (const auto &c : cases) {
        updateBandSelector(&box, type, c.frequency);
        // The same box is filled again for each case, so a constant count shows that old entries
        // are replaced and not added to.
        EXPECT_EQ(box.count(), n);
        EXPECT_EQ(box.currentIndex(), c.index) << c.frequency;
    }
}

TEST(PresetItemHelpersTest, TruncationStaysInsideInt)
{
    EXPECT_EQ(truncatedToInt(-2.7), -2);
    // Converting a double outside the int range is undefined in C++, so the helper has to limit
    // the value first. NaN compares with nothing and needs its own result, 0.
    EXPECT_EQ(truncatedToInt(1e300), INT_MAX);
    EXPECT_EQ(truncatedToInt(-1e300), INT_MIN);
    EXPECT_EQ(truncatedToInt(std::numeric_limits<double>::quiet_NaN()), 0);
}

} // namespace
