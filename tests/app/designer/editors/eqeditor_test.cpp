// The EQ editor: its filtered views, what a new row is given, the filter table's layout, and the order
// list of the crossover editors.

#include "editorfixture.h"

#include "app/designer/editors/developereqtablemodel.h"
#include "app/designer/editors/eqeditor.h"
#include "app/designer/editors/filterordermodel.h"
#include "app/designer/editors/jovdeveloperfiltertablemodel.h"

#include "zan/preset/treetags.h"
#include "zangui/eq/eqgui.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTableView>

namespace {


// Drives EqEditor against a preset built from the four-way description and checks three things:
// the rows in its view, the state of its buttons and the values that land in the preset. The
// fixture strips the EQs and filters of the four outputs first, so rows and child indexes count
// from 0. The editor tests hand a preset, a table model and an address to init(), then add rows or
// write preset values and read back the view, the model or the tree. FilterOrderModel is tested
// apart from the editor, on two crossover characteristics at once.
class EqEditorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // The base class creates the repo that jovFourWay() dereferences, so this call has to come
        // first.
        EditorTest::SetUp();
        preset = jovFourWay();
        for (int i = 0; i < 4; ++i) {
            // Row counts below are absolute: three added EQs must give exactly 3 rows, which holds
            // only if the preset brings none of its own.
            preset->setNChildren(output(i), Zan::EqTag, 0);
            preset->setNChildren(output(i), Zan::FilterTag, 0);
        }
    }
    QPushButton *button(EqEditor &editor, const char *name)
    {
        return editor.findChild<QPushButton *>(QLatin1String(name));
    }
    bool isSpecial(const Zan::TIAddr &item) { return preset->readValue(item.child(Zan::IsSpecialTag)).toBool(); }

    std::unique_ptr<Zan::DPreset> preset;
};

TEST_F(EqEditorTest, RowsAddedInAFilteredViewStayThere)
{
    DeveloperEqTableModel model;
    EqEditor special, plain;
    // Both editors share one preset, model and output, while the filter belongs to the editor. The
    // last argument is false here and the copy button stays hidden; the test of the buttons passes
    // true.
    special.init(preset.get(), &model, QStringLiteral("EQ"), output(1), false);
    plain.init(preset.get(), &model, QStringLiteral("EQ"), output(1), false);
    special.setFilter(EqEditor::SpecialOnly);
    plain.setFilter(EqEditor::NonSpecialOnly);
    EXPECT_EQ(button(special, "addEqButton")->text(), QStringLiteral("Add EQ"));
    EXPECT_TRUE(button(special, "copyButton")->isHidden());

    special.addElement();
    special.addElement();
    plain.addElement();
    ASSERT_EQ(model.rowCount(), 3);
    // The shared model holds children 0 and 1 from the first editor and child 2 from the second,
    // so the views must split them 2 to 1.
    EXPECT_EQ(special.tableView()->model()->rowCount(), 2);
    EXPECT_EQ(plain.tableView()->model()->rowCount(), 1);
    EXPECT_TRUE(isSpecial(output(1).child(Zan::EqTag, 0)));
    EXPECT_FALSE(isSpecial(output(1).child(Zan::EqTag, 2)));
    // A filtered view sits on a different model, so its row numbers are not row numbers of the
    // table model.
    EXPECT_NE(special.tableView()->model(), &model);

    // Back to the unfiltered view: every row, and the plot on the model itself.
    special.setFilter(EqEditor::All);
    EXPECT_EQ(special.tableView()->model(), &model);
}

TEST_F(EqEditorTest, NewRowsOfTheUnfilteredViewFollowTheOutputsFlag)
{
    // The filter of the first pass stays on output 2, so "before" is 0 and then 1, and the new
    // filter is the child at that index.
    for (bool configurable : {false, true}) {
        SCOPED_TRACE(configurable);
        preset->writeValue(output(2).child(Zan::IirsConfigurableTag), configurable, false);
        JovDeveloperFilterTableModel model;
        EqEditor editor;
        editor.init(preset.get(), &model, QStringLiteral("IIR Filter"), output(2), false);
        const int before = model.rowCount();
        editor.addElement();
        ASSERT_EQ(model.rowCount(), before + 1);
        EXPECT_EQ(isSpecial(output(2).child(Zan::FilterTag, before)), configurable);
        EXPECT_TRUE(editor.eqGui()->isHidden()) << "a filter table has no plot";
    }

    // An input has no such flag: the new EQ keeps the description's default.
    preset->setNChildren(input(0), Zan::EqTag, 0);
    DeveloperEqTableModel model;
    EqEditor editor;
    editor.init(preset.get(), &model, QStringLiteral("EQ"), input(0), true);
    editor.addElement();
    const Zan::TreeItem *eq = preset->itemForAddress(input(0).child(Zan::EqTag, 0));
    // The expected flag is read from the description, so the test does not depend on which default
    // it holds.
    const bool defaultFlag = eq->description()->childDescriptionByXmlTag(Zan::IsSpecialTag)->defaultValue().toBool();
    EXPECT_EQ(isSpecial(input(0).child(Zan::EqTag, 0)), defaultFlag);
}

TEST_F(EqEditorTest, ButtonsFollowTheLimitAndTheSiblings)
{
    DeveloperEqTableModel model;
    EqEditor editor;
    editor.init(preset.get(), &model, QStringLiteral("EQ"), output(3), true);
    QPushButton *add = button(editor, "addEqButton");
    QPushButton *copy = button(editor, "copyButton");
    EXPECT_EQ(copy->text(), QStringLiteral("Copy EQ to..."));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(copy->isEnabled()) << "four outputs";
    // The fixture left output 3 without EQs, so adding exactly this many reaches the limit.
    const int max = preset->itemDescriptionByTag(QStringLiteral("output"))->connectionTo(Zan::EqTag).maxElements;
    for (int i = 0; i < max; ++i)
        editor.addElement();
    EXPECT_EQ(model.rowCount(), max);
    EXPECT_FALSE(add->isEnabled()) << "the description's limit";
    // The row is removed in the model and not through the editor: the button has to follow the
    // model's row count, however it changed.
    model.removeRows(0, 1);
    EXPECT_TRUE(add->isEnabled());

    // One output: nothing to copy to, also for output 1 of a preset that has one.
    auto oneWay = build(Qel::DefaultPresetRepo::OneWay);
    ASSERT_EQ(oneWay->nChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag), 1);
    DeveloperEqTableModel single;
    EqEditor lone;
    lone.init(oneWay.get(), &single, QStringLiteral("EQ"), output(0), true);
    EXPECT_FALSE(button(lone, "copyButton")->isEnabled());
    EqEditor second;
    DeveloperEqTableModel secondModel;
    second.init(preset.get(), &secondModel, QStringLiteral("EQ"), output(1), true);
    EXPECT_TRUE(button(second, "copyButton")->isEnabled()) << "output 1 itself has a sibling 1";
}

TEST_F(EqEditorTest, AnEditorWithoutAddressLeavesTheButtonsAlone)
{
    DeveloperEqTableModel model;
    EqEditor editor;
    // A default-constructed address names no parent, so there is no limit to compare with and the
    // button keeps its enabled state.
    editor.init(preset.get(), &model, QStringLiteral("Sidechain EQ"), Zan::TIAddr(), false);
    EXPECT_TRUE(button(editor, "addEqButton")->isEnabled());
    model.setAddress(preset.get(), Zan::TIAddr());
    EXPECT_TRUE(button(editor, "addEqButton")->isEnabled());
}

TEST_F(EqEditorTest, FilterTableShowsTheMaximumOrderOnlyForSpecialOutputs)
{
    JovDeveloperFilterTableModel model;
    EqEditor editor;
    editor.resize(1200, 300); // wide enough that every column's share holds its header and cells
    editor.show();
    const Zan::TIAddr flag = output(0).child(Zan::IsSpecialTag);
    // Written before init(), so that the first layout is already the plain one.
    preset->writeValue(flag, false, false);
    editor.init(preset.get(), &model, QStringLiteral("IIR Filter"), output(0), false);
    editor.addElement();
    // Shares of the viewport width for the seven columns; each list adds up to 1. The hidden
    // column 5 has share 0 in the plain list, and the special list takes its 0.11 from columns 1
    // to 4.
    const QList<double> plain{0.08, 0.28, 0.24, 0.20, 0.12, 0, 0.08};
    const QList<double> special{0.08, 0.23, 0.23, 0.16, 0.11, 0.11, 0.08};
    EXPECT_TRUE(editor.tableView()->isColumnHidden(5));
    EXPECT_EQ(editor.columnWidths(), plain);

    preset->writeValue(flag, true, false);
    EXPECT_FALSE(editor.tableView()->isColumnHidden(5));
    EXPECT_EQ(editor.columnWidths(), special);
    const int viewport = editor.tableView()->viewport()->width();
    // For example, a viewport of 1000 pixels gives column 1 a width of 230.
    EXPECT_EQ(editor.tableView()->columnWidth(1), qRound(0.23 * viewport));

    // Another value does not lay the table out again; a resize keeps the fractions.
    editor.setColumnWidths({0.5});
    preset->writeValue(output(0).child(Zan::IirsConfigurableTag), true, false);
    EXPECT_EQ(editor.columnWidths(), QList<double>{0.5});
    editor.resize(900, 300);
    // Lets pending resize and layout events arrive before the width is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.tableView()->columnWidth(0), qRound(0.5 * editor.tableView()->viewport()->width()));
    preset->writeValue(flag, false, false);
    EXPECT_TRUE(editor.tableView()->isColumnHidden(5));
}

TEST_F(EqEditorTest, OrderListFollowsTheCharacteristics)
{
    const Zan::TIAddr low = output(0).descendant(Zan::TIAddr{Zan::CrossoverFirTag, Zan::CharacteristicTag, 1});
    const Zan::TIAddr high = output(1).descendant(Zan::TIAddr{Zan::CrossoverFirTag, Zan::CharacteristicTag, 0});
    // One list serves both edges, so an order is enabled only if both characteristics allow it.
    Zan::TIBAddr both{low};
    both << high;
    FilterOrderModel orders(preset.get(), both);
    ASSERT_EQ(orders.rowCount(), 16);
    // Row r stands for order r + 1 at 6 dB/Oct each: row 0 gives 6, row 15 gives 16 * 6 = 96.
    EXPECT_EQ(orders.index(0).data().toString(), QStringLiteral("6 dB/Oct"));
    EXPECT_EQ(orders.index(15).data().toString(), QStringLiteral("96 dB/Oct"));
    EXPECT_FALSE(orders.index(3).data(Qt::ToolTipRole).isValid());

    const struct
    {
        int low, high;
        // Value 2 on both edges restricts nothing, 3 leaves the even orders and 1 ends the list at
        // order 10. The last case combines them: even and at most 10 leaves 2, 4, 6, 8, 10.
        std::vector<int> enabledOrders;
    } cases[] = {
        {2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {3, 2, {2, 4, 6, 8, 10, 12, 14, 16}},
        {1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {3, 1, {2, 4, 6, 8, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " " << c.high);
        // Past the designer's rules, which keep the two edges of a crossover alike.
        preset->itemForAddress(low)->setData(c.low);
        preset->itemForAddress(high)->setData(c.high);
        std::vector<int> enabled;
        // The same model object serves all cases, so its flags must reflect the data just set and
        // not the state at construction.
        for (int row = 0; row < 16; ++row) {
            if (orders.flags(orders.index(row)) & Qt::ItemIsEnabled)
                enabled.push_back(row + 1);
        }
        EXPECT_EQ(enabled, c.enabledOrders);
    }
    // Without a preset there is no characteristic to restrict the orders.
    FilterOrderModel unbound(nullptr, both);
    EXPECT_TRUE(unbound.flags(unbound.index(0)) & Qt::ItemIsEnabled);
}

} // namespace
