// The designer's EQ and filter table models: greyed inactive rows, the maximum-order and remove columns,
// and surplus special filters.

#include "editorfixture.h"

#include "app/designer/editors/developereqtablemodel.h"
#include "app/designer/editors/jovdeveloperfiltertablemodel.h"
#include "app/designer/widgets/palette.h"

#include "zan/common/dspenums.h"
#include "zan/preset/treetags.h"
#include "zangui/delegates/eqtabledelegate.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace {

// The numbers are the values stored under FilterTypeTag. The surplus test reads 0 back as "Low
// Pass" in the tooltip, so they have to follow the numbering the model uses.
constexpr int LowPass = 0;
constexpr int HighPass = 1;

// Gives each test a preset whose output 0 starts with no filters and no EQs, so that row n of a
// model is the n-th item the test added.
class TableModelsTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        preset = jovFourWay();
        // Setting both child counts to zero drops whatever the preset brings along; otherwise the
        // row counts and row indexes below would be off.
        preset->setNChildren(output(0), Zan::FilterTag, 0);
        preset->setNChildren(output(0), Zan::EqTag, 0);
    }
    // A filter of output 0 with its type and flag.
    void addFilter(int type, bool special)
    {
        // ActiveTag is set explicitly below, because an inactive row gets a background of its own
        // and would disturb the colour checks.
        Zan::TreeItem *filter = addChild(preset.get(), output(0), Zan::FilterTag, special);
        filter->setChildData(Zan::FilterTypeTag, type);
        filter->setChildData(Zan::ActiveTag, true);
    }
    // The models are locals of the test bodies and point into this preset. They are destroyed
    // before the fixture's members, so the preset outlives them.
    std::unique_ptr<Zan::DPreset> preset;
};

// The first special filter of a type takes that type, and a later special one of the same type is
// surplus. Row 0 takes low pass, row 1 is the only high pass, and row 2 is a second low pass,
// hence false, false, true.
TEST_F(TableModelsTest, SpecialFiltersOfATypeAlreadyTakenAreSurplus)
{
    // Rows: special LP, special HP, special LP (surplus), then on a second pass a plain LP.
    addFilter(LowPass, true);
    addFilter(HighPass, true);
    addFilter(LowPass, true);
    JovDeveloperFilterTableModel model;
    // Attached before setAddress, so that the signals sent while the rows appear are checked for
    // consistency too.
    QAbstractItemModelTester tester(&model);
    model.setAddress(preset.get(), output(0));
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 7);

    const bool expected[] = {false, false, true};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model.isSurplus(row), expected[row]);
        // Column 3 stands for an ordinary cell: the warning colour belongs to the row, not to the
        // type column alone.
        const QModelIndex cell = model.index(row, 3);
        if (expected[row]) {
            EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), Palette::WarningControlColor);
            EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(),
                      QStringLiteral("surplus Low Pass filter unusable in %1 Controller").arg(QCoreApplication::applicationName()));
        } else {
            EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
        }
    }
    // A row past the end must answer false. With three rows, 7 has no filter behind it.
    EXPECT_FALSE(model.isSurplus(7)) << "no row";

    // A plain filter is never surplus; an inactive surplus row keeps the warning colour.
    preset->itemForAddress(output(0).child(Zan::FilterTag, 2))->setChildData(QStringLiteral("is-special"), false);
    // The flag was changed in the preset tree, not through the model, and the answer has to follow
    // without another setAddress.
    EXPECT_FALSE(model.isSurplus(2));
    preset->itemForAddress(output(0).child(Zan::FilterTag, 2))->setChildData(QStringLiteral("is-special"), true);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setChildItemData(2, Zan::ActiveTag, false);
    // Row 2 is now both surplus and inactive, and the warning wins. Row 1 is only inactive and
    // turns grey, so the model has to decide on surplus before it decides on inactive.
    EXPECT_EQ(model.index(2, 0).data(Qt::BackgroundRole).value<QColor>(), Palette::WarningControlColor);
    model.setChildItemData(1, Zan::ActiveTag, false);
    EXPECT_EQ(model.index(1, 0).data(Qt::BackgroundRole).value<QColor>(), Palette::InactiveTableCellBackground);
}

TEST_F(TableModelsTest, FilterColumnsHeadersAndRefreshRanges)
{
    addFilter(LowPass, true);
    JovDeveloperFilterTableModel model;
    model.setAddress(preset.get(), output(0));
    const char *headers[] = {"", "Type", "Characteristic", "Freq.", "Order", "Max.", ""};
    // The remove button's column has no tag.
    const Zan::Tag *tags[] = {&Zan::ActiveTag, &Zan::FilterTypeTag, &Zan::CharacteristicTag, &Zan::FrequencyTag,
                              &Zan::OrderTag,  &Zan::MaxOrderTag,   nullptr};
    for (int column = 0; column < 7; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(model.sectionHeader(column), QString::fromUtf8(headers[column]));
        const Zan::Tag *tag = model.tagForColumn(column);
        // A null tag becomes an empty string on both sides, so the remove column can be compared
        // by name like the others.
        EXPECT_EQ(tag ? tag->name() : QString(), tags[column] ? tags[column]->name() : QString());
    }
    const QModelIndex remove = model.index(0, JovDeveloperFilterTableModel::RemoveColumn);
    EXPECT_EQ(remove.data(Qt::UserRole + 1).toString(), QStringLiteral("button"));
    EXPECT_EQ(remove.data(Qt::UserRole + 2).toString(), QStringLiteral("remove"));
    EXPECT_FALSE(remove.data(Qt::DisplayRole).isValid());
    // Exactly enabled and nothing more: the button cell can be clicked but neither selected nor
    // edited.
    EXPECT_EQ(model.flags(remove), Qt::ItemIsEnabled);
    EXPECT_TRUE(model.index(0, 5).data(Qt::SizeHintRole).toSize().isValid());

    const std::pair<const char *, QPair<int, int>> ranges[] = {
        {"active", {0, 6}}, {"max-order", {4, 5}}, {"filtertype", {0, 6}}, {"frequency", {3, 3}},
        {"characteristic", {2, 2}}, {"order", {4, 4}}, {"gain", {-1, -1}}};
    // The ranges say which cells to repaint when a tag changes. Activity and type affect the
    // colour of the whole row, hence 0 to 6, while a frequency touches its own cell only. A tag
    // without a column, such as gain, gives -1 and -1.
    for (const auto &[tag, range] : ranges)
        EXPECT_EQ(model.columnRangeByTag(QString::fromLatin1(tag)), range) << tag;

    // A new maximum order repaints the order cell too.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setChildItemData(0, Zan::MaxOrderTag, 4);
    ASSERT_GE(changed.count(), 1);
    // Both start outside the columns 0 to 6, so the first signal replaces them. Taking the
    // extremes over all signals lets one signal for 4 to 5 pass as well as two separate ones, or a
    // wider one.
    int first = 7, last = -1;
    for (const auto &args : changed) {
        first = std::min(first, args.at(0).toModelIndex().column());
        last = std::max(last, args.at(1).toModelIndex().column());
    }
    EXPECT_LE(first, 4);
    EXPECT_GE(last, 5);
}

// Row 0 is active and row 1 is not. Size hints must not depend on that, or the table would change
// its layout when a row is switched off.
TEST_F(TableModelsTest, EqRowsKeepTheirSizeAndInactiveOnesAreGreyed)
{
    for (bool active : {true, false}) {
        Zan::TreeItem *eq = addChild(preset.get(), output(0), Zan::EqTag, false);
        eq->setChildData(Zan::ActiveTag, active);
    }
    DeveloperEqTableModel model;
    QAbstractItemModelTester tester(&model);
    model.setAddress(preset.get(), output(0));
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 6);
    const int widths[] = {25, 98, 80, 50, 55, 25};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(model.index(0, column).data(Qt::SizeHintRole).toSize(), QSize(widths[column], 20));
        EXPECT_EQ(model.index(1, column).data(Qt::SizeHintRole), model.index(0, column).data(Qt::SizeHintRole));
    }
    EXPECT_FALSE(model.index(0, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.index(1, 2).data(Qt::BackgroundRole).value<QColor>(), Palette::InactiveTableCellBackground);
    // The remove button is in column 5 here, the last of six, while the filter table has it in
    // column 6.
    EXPECT_EQ(model.index(1, 5).data(Qt::UserRole + 2).toString(), QStringLiteral("remove"));
}

// The order editor offers texts and stores values; each offered order must be the one stored, for
// every characteristic and its own list of orders.
TEST_F(TableModelsTest, EveryOfferedOrderIsTheOneStored)
{
    addFilter(HighPass, false);
    JovDeveloperFilterTableModel model;
    model.setAddress(preset.get(), output(0));
    QTableView view;
    view.setModel(&model);
    ZanGui::EqTableDelegate delegate(&view);
    // A plain index, used again for every characteristic. That holds only while setting a
    // characteristic neither resets the model nor moves its rows.
    const QModelIndex order = model.index(0, JovDeveloperFilterTableModel::OrderColumn);
    for (int characteristic = 0; characteristic < int(Zan::CharacteristicTexts.size()); ++characteristic) {
        const QString name = QString::fromLatin1(Zan::CharacteristicTexts[size_t(characteristic)]);
        SCOPED_TRACE(name.toStdString());
        // The characteristic has to be stored before the editor is created, since the list of
        // orders offered depends on it. That is also why each round gets a new editor.
        ASSERT_TRUE(model.setData(model.index(0, JovDeveloperFilterTableModel::CharacteristicColumn), name));
        // The viewport is the parent, but the pointer deletes the editor at the end of each round.
        // Qt then takes it off the parent's list, so it is not deleted twice.
        std::unique_ptr<QWidget> editor(delegate.createEditor(view.viewport(), QStyleOptionViewItem(), order));
        auto *combo = qobject_cast<QComboBox *>(editor.get());
        ASSERT_NE(combo, nullptr);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_GT(combo->count(), 0);
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            delegate.setModelData(combo, &model, order);
            // Compares the stored number with the offered text, not with its position: if the
            // second entry reads 4, the model must hold 4 and not 1.
            EXPECT_EQ(model.getFilterOrder(0), combo->itemText(i).toInt()) << "offered " << combo->itemText(i).toStdString();
            EXPECT_EQ(order.data(Qt::DisplayRole).toString(), combo->itemText(i));
        }
    }
}

} // namespace
