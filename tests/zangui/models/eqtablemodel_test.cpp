/*
 * Exercises the EQ, dynamic EQ and filter table models over a preset, with Qt's model tester
 * attached so that a breach of the model rules ends the run. Bands are added through the model;
 * values then change either through the model or beneath it, by writing to the preset. Signal
 * spies show which notices each route gives: dataChanged for the cells touched,
 * eqEffectivelyChanged for changes that count for active bands. A spy records only from its
 * construction on, so where it stands in a test decides what it counts.
 */
#include "zangui/models/dynamiceqtablemodel.h"
#include "zangui/models/eqtablemodel.h"
#include "zangui/models/filtertablemodel.h"

#include "support/logcapture.h"
#include "support/testrepository.h"
#include "zan/common/dspenums.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSize>
#include <gtest/gtest.h>

#include <memory>

using namespace ZanGui;

using Zan::TIAddr;

namespace {

const TIAddr Output = TIAddr::fromString(QStringLiteral("/device/output[0]"));

// Address of one value of one band, for writes that reach the preset without passing through the
// model.
TIAddr eqValue(int row, const Zan::Tag &tag)
{
    return Output.child(Zan::EqTag, row).child(tag);
}

// An EQ table over the first output of a fresh preset, watched by Qt's model tester.
class EqTableModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preset = emptyPreset(6500);
        model = std::make_unique<EqTableModel>();
        // Attached while the model has no preset yet, so that the change made by setAddress is
        // watched as well.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                             QAbstractItemModelTester::FailureReportingMode::Fatal);
        model->setAddress(preset.get(), Output);
    }
    // n bands: bells at 1 kHz, 0 dB, active unless said otherwise.
    void addBands(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The new band goes to the end and its row is returned: with two bands present,
            // addElement answers 2.
            const int added = model->addElement();
            ASSERT_EQ(added, model->rowCount() - 1);
        }
    }
    // Bypasses setData, so the model learns of the change only from the preset.
    void write(int row, const Zan::Tag &tag, const QVariant &value) { preset->writeValue(eqValue(row, tag), value, true); }
    QVariant cell(int row, int column, int role) const { return model->data(model->index(row, column), role); }

    // Members are destroyed in reverse order: the tester, then the model it watches, then the
    // preset below both.
    std::unique_ptr<Zan::DPreset> preset;
    std::unique_ptr<EqTableModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(EqTableModelTest, WithoutPresetThereAreNoRows)
{
    // Without a preset the rate falls back to 48 kHz, and adding is refused with -1 instead of a
    // row.
    EqTableModel bare;
    QAbstractItemModelTester check(&bare, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(bare.rowCount(), 0);
    EXPECT_EQ(bare.samplerate(), 48000.0);
    EXPECT_FALSE(bare.mayAddElement());
    EXPECT_EQ(bare.addElement(), -1);

    // A destroyed preset counts as none.
    addBands(2);
    // The model outlives its preset here and has to notice that by itself; the two bands added
    // before make the count really drop from 2 to 0.
    preset.reset();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(EqTableModelTest, AddingTheFirstBandReportsItActive)
{
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy effective(model.get(), &EqTableModel::eqEffectivelyChanged);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    addBands(1);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(model->isRowActive(0));
    EXPECT_EQ(cell(0, 0, Qt::DisplayRole), QVariant(true));
    // How many notices one insertion gives is left open; at least one must come.
    EXPECT_GE(effective.count(), 1);
    // Adding must arrive as a row insertion. A reset would make views lose their selection and
    // every index they hold.
    EXPECT_EQ(resets.count(), 0);
    bool firstCell = false;
    // The notice for the first cell may be one of several, so all of them are searched.
    for (const QList<QVariant> &args : changed)
        firstCell = firstCell || args.at(0).toModelIndex() == model->index(0, 0);
    EXPECT_TRUE(firstCell);
}

TEST_F(EqTableModelTest, PresetChangesReportTheCellsTheyTouch)
{
    addBands(3);
    // The expected row with its first and last column for each write. A type change covers the row
    // from 0 to 4 because other cells depend on it: the gain cell, for example, is disabled for a
    // pass band.
    const struct {
        TIAddr address;
        QVariant value;
        int row, first, last;
    } cases[] = {
        {eqValue(1, Zan::GainTag), 3.0, 1, 3, 3},
        {eqValue(2, Zan::EqTypeTag), int(Zan::EqLowPass6), 2, 0, 4},
        {eqValue(0, Zan::QualityTag), 2.0, 0, 4, 4},
        {eqValue(1, Zan::FrequencyTag), 500.0, 1, 2, 2},
        {TIAddr::fromString(QStringLiteral("/device/samplerate")), 96000, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // A new spy for each case starts at zero, so the count belongs to one write.
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        preset->writeValue(c.address, c.value, false);
        // One write gives one range, not one notice per cell: the type case reports its five
        // columns together.
        ASSERT_EQ(changed.count(), 1) << c.address.toString().toStdString();
        const QModelIndex topLeft = changed.first().at(0).toModelIndex();
        const QModelIndex bottomRight = changed.first().at(1).toModelIndex();
        EXPECT_EQ(topLeft.row(), c.row);
        EXPECT_EQ(topLeft.column(), c.first);
        EXPECT_EQ(bottomRight.column(), c.last);
        // Only the rate case spans several rows: with three bands it reaches from row 0 to row 2.
        if (c.address.last().first == QLatin1String("samplerate")) {
            EXPECT_EQ(bottomRight.row(), 2); // column 0 of every row
        }
    }
}

TEST_F(EqTableModelTest, EffectiveChangesFollowTheActiveFlag)
{
    addBands(2);
    // Switched off before the spy exists, so this change is not in the counts below.
    model->setData(model->index(1, EqTableModel::ActiveColumn), false);
    QSignalSpy effective(model.get(), &EqTableModel::eqEffectivelyChanged);

    EXPECT_TRUE(model->setData(model->index(1, EqTableModel::GainColumn), 4.0));
    EXPECT_EQ(effective.count(), 0); // inactive band
    // New bands already have 0 dB, so this write stores the same value again and is still
    // reported.
    EXPECT_TRUE(model->setData(model->index(0, EqTableModel::GainColumn), 0.0));
    EXPECT_EQ(effective.count(), 1); // active band, value unchanged
    // The active column differs from the gain column here: writing the state it already has gives
    // no notice.
    EXPECT_TRUE(model->setData(model->index(0, EqTableModel::ActiveColumn), true));
    EXPECT_EQ(effective.count(), 1); // already active
    // Switching on is an effective change in itself, and it also brings in the 4 dB written while
    // the band was off.
    EXPECT_TRUE(model->setData(model->index(1, EqTableModel::ActiveColumn), true));
    EXPECT_EQ(effective.count(), 2);
}

TEST_F(EqTableModelTest, RefusedWritesReturnFalse)
{
    addBands(1);
    QSignalSpy effective(model.get(), &EqTableModel::eqEffectivelyChanged);
    // The preset throws for a type text outside the value list; the model reports the refusal.
    EXPECT_FALSE(model->setData(model->index(0, EqTableModel::TypeColumn), QStringLiteral("Notch")));
    // A refusal must leave no trace: no notice, and the type still reads as before.
    EXPECT_EQ(effective.count(), 0);
    EXPECT_EQ(cell(0, EqTableModel::TypeColumn, Qt::DisplayRole).toString(), QStringLiteral("Bell"));

    // The text the edit role shows is written back as the type's list position.
    EXPECT_TRUE(model->setData(model->index(0, EqTableModel::TypeColumn), QStringLiteral("Low Shelf 6")));
    EXPECT_EQ(cell(0, EqTableModel::TypeColumn, EqTableModel::RawValueRole).toInt(), int(Zan::EqLowShelf6));
    // The type column takes a list position as well as a text.
    EXPECT_TRUE(model->setData(model->index(0, EqTableModel::TypeColumn), int(Zan::EqBell)));

    EXPECT_FALSE(model->setData(QModelIndex(), 1.0));
    // An invalid index is refused, and so is a valid one with the display role; the calls above
    // use the default, the edit role.
    EXPECT_FALSE(model->setData(model->index(0, EqTableModel::GainColumn), 1.0, Qt::DisplayRole));
    // Scalars are clamped, not refused.
    EXPECT_TRUE(model->setData(model->index(0, EqTableModel::GainColumn), 99.0));
    // The upper limit of the gain is 20 dB, so 99 is stored as 20 and the write still succeeds.
    EXPECT_EQ(cell(0, EqTableModel::GainColumn, EqTableModel::RawValueRole).toDouble(), 20.0);
}

TEST_F(EqTableModelTest, ChildItemWritesReportTheRowOrRefuseQuietly)
{
    addBands(2);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // Names the value by its tag instead of a column. The caller learns of a refusal from the log,
    // as the second half of this test shows.
    model->setChildItemData(1, Zan::GainTag, 5.0);
    EXPECT_EQ(cell(1, EqTableModel::GainColumn, EqTableModel::RawValueRole).toDouble(), 5.0);
    ASSERT_FALSE(changed.isEmpty());
    // The write to the preset may first report the gain cell alone, so the last notice is the one
    // that must span the row.
    EXPECT_EQ(changed.last().at(0).toModelIndex(), model->index(1, 0));
    EXPECT_EQ(changed.last().at(1).toModelIndex(), model->index(1, 4));

    // Emptied so that the check below speaks of the refused write alone.
    changed.clear();
    // Has to exist before the write whose warning it is to catch.
    const LogCapture log;
    model->setChildItemData(1, Zan::EqTypeTag, QStringLiteral("Notch")); // the preset throws
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(log.has(QtWarningMsg, {"Refused", "eqtype"})) << log.text().toStdString();
}

TEST_F(EqTableModelTest, RemovingAnActiveBandSwitchesItOffFirst)
{
    addBands(3);
    QSignalSpy effective(model.get(), &EqTableModel::eqEffectivelyChanged);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    // Takes out the middle one of three active bands. The effective notice comes from switching it
    // off, and the removal must arrive as rowsRemoved, not as a reset.
    EXPECT_TRUE(model->removeRows(1, 1));
    EXPECT_EQ(effective.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model->rowCount(), 2);

    // Refusals change nothing and never begin a removal.
    QSignalSpy aboutToRemove(model.get(), &QAbstractItemModel::rowsAboutToBeRemoved);
    // Two rows are left. Refused are two rows at once, a start past the end and a negative start.
    EXPECT_FALSE(model->removeRows(0, 2));
    EXPECT_FALSE(model->removeRows(5, 1));
    EXPECT_FALSE(model->removeRows(-1, 1));
    // Views expect an announced removal to be completed, so the arguments have to be checked
    // before it is announced.
    EXPECT_EQ(aboutToRemove.count(), 0);
    EXPECT_EQ(model->rowCount(), 2);
}

TEST_F(EqTableModelTest, AFullTableAddsNothing)
{
    // Twenty bands is the limit: the twentieth is still added, the next one is refused.
    addBands(20);
    EXPECT_FALSE(model->mayAddElement());
    QSignalSpy aboutToInsert(model.get(), &QAbstractItemModel::rowsAboutToBeInserted);
    EXPECT_EQ(model->addElement(), -1);
    // As with removal, the limit has to be checked before an insertion is announced to the views.
    EXPECT_EQ(aboutToInsert.count(), 0);
    EXPECT_EQ(model->rowCount(), 20);
}

TEST_F(EqTableModelTest, CellsDescribeTheirItems)
{
    addBands(1);
    // The display text picks its unit by size: 1500 reads as 1.5 kHz, 500 stays in Hz.
    write(0, Zan::FrequencyTag, 1500.0);
    EXPECT_EQ(cell(0, EqTableModel::FrequencyColumn, Qt::DisplayRole).toString(), QStringLiteral("1.5 kHz"));
    write(0, Zan::FrequencyTag, 500.0);
    EXPECT_EQ(cell(0, EqTableModel::FrequencyColumn, Qt::DisplayRole).toString(), QStringLiteral("500 Hz"));
    EXPECT_EQ(cell(0, EqTableModel::GainColumn, Qt::DisplayRole).toString(), QStringLiteral("0 dB"));
    // Quality has no unit; the blank at the end is the suffix that SuffixRole gives for this
    // column below.
    EXPECT_EQ(cell(0, EqTableModel::QualityColumn, Qt::DisplayRole).toString(), QStringLiteral("0.7 "));

    // What an editor for each column is told: its kind, the step of one click and the text after
    // the number.
    const struct {
        int column;
        const char *editor;
        double step;
        const char *suffix;
    } columns[] = {{1, "valuelist", 1.0, " "}, {2, "scalar", 0.5, " Hz"}, {3, "scalar", 0.1, " dB"},
                   {4, "scalar", 0.0025, " "}, {0, "button", 1.0, " "}};
    for (const auto &c : columns) {
        EXPECT_EQ(cell(0, c.column, EqTableModel::EditorTypeRole).toString(), QString::fromLatin1(c.editor));
        // Steps such as 0.1 and 0.0025 have no exact binary form, so a few units in the last place
        // are allowed.
        EXPECT_DOUBLE_EQ(cell(0, c.column, EqTableModel::StepRole).toDouble(), c.step) << c.column;
        EXPECT_EQ(cell(0, c.column, EqTableModel::SuffixRole).toString(), QString::fromLatin1(c.suffix));
        // Every column here answers checkbox, even those edited as a list or a scalar, so only the
        // editor type tells where a button belongs.
        EXPECT_EQ(cell(0, c.column, EqTableModel::ButtonTypeRole).toString(), QStringLiteral("checkbox"));
    }
    EXPECT_EQ(cell(0, EqTableModel::GainColumn, EqTableModel::MinimumRole).toDouble(), -80.0);
    EXPECT_EQ(cell(0, EqTableModel::GainColumn, EqTableModel::MaximumRole).toDouble(), 20.0);
    EXPECT_EQ(cell(0, EqTableModel::TypeColumn, EqTableModel::BinaryValueRole).toInt(), 4);
    EXPECT_EQ(cell(0, EqTableModel::TypeColumn, EqTableModel::ValueListRole).toStringList().size(), 11);
    // The last of the eleven entries, at position 10, carries the value 10.
    EXPECT_EQ(cell(0, EqTableModel::TypeColumn, EqTableModel::ValueListDataRole).toList().at(10).toInt(), 10);
    EXPECT_EQ(cell(0, EqTableModel::TypeColumn, Qt::EditRole).toString(), QStringLiteral("Bell"));
    EXPECT_EQ(cell(0, EqTableModel::TypeColumn, Qt::SizeHintRole).toSize(), QSize(110, 20));
    // 130 is Qt::AlignRight (2) plus Qt::AlignVCenter (128).
    EXPECT_EQ(cell(0, EqTableModel::GainColumn, Qt::TextAlignmentRole).toInt(), 130);
    // An invalid variant leaves the alignment to the view's default.
    EXPECT_FALSE(cell(0, EqTableModel::TypeColumn, Qt::TextAlignmentRole).isValid());
    // Row headers count from 1, rows from 0.
    EXPECT_EQ(model->headerData(0, Qt::Vertical, Qt::DisplayRole).toInt(), 1);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Frequency"));

    // Short names change the cell text, the texts of the value list and the width hint, which
    // drops from 110 to 60.
    model->setUseAbbreviations(true);
    write(0, Zan::EqTypeTag, int(Zan::EqHighShelf12));
    EXPECT_EQ(cell(0, EqTableModel::TypeColumn, Qt::DisplayRole).toString(), QStringLiteral("HSH12"));
    EXPECT_EQ(cell(0, EqTableModel::TypeColumn, EqTableModel::ValueListRole).toStringList().first(),
              QStringLiteral("LP6"));
    EXPECT_EQ(cell(0, EqTableModel::TypeColumn, Qt::SizeHintRole).toSize(), QSize(60, 20));
    // Types on either side of the range get a question mark instead of a name.
    EXPECT_EQ(ZanGui::eqTypeAbbreviation(11), QStringLiteral("?"));
    EXPECT_EQ(ZanGui::eqTypeAbbreviation(-1), QStringLiteral("?"));
}

TEST_F(EqTableModelTest, GainOfAPassBandIsDisabledButEditable)
{
    addBands(1);
    // Written straight to the preset, so the flags below must follow the type stored there.
    write(0, Zan::EqTypeTag, int(Zan::EqLowPass12));
    const Qt::ItemFlags gain = model->flags(model->index(0, EqTableModel::GainColumn));
    // Qt views open no editor on a disabled cell, so the gain is locked in a view although its
    // editable flag stays set.
    EXPECT_FALSE(gain.testFlag(Qt::ItemIsEnabled));
    EXPECT_TRUE(gain.testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model->flags(model->index(0, EqTableModel::QualityColumn)).testFlag(Qt::ItemIsEnabled));
}

TEST_F(EqTableModelTest, HoveringReportsOldAndNewRow)
{
    addBands(3);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // No row was hovered before, so this call gives one notice; the next gives two, one for the
    // row left and one for the row entered.
    model->setHoveredEq(1);
    model->setHoveredEq(2);
    ASSERT_EQ(changed.count(), 3); // row 1; row 1 again and row 2
    EXPECT_EQ(changed.at(2).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(2).at(1).toModelIndex().column(), 4);
    EXPECT_TRUE(cell(2, 3, EqTableModel::HoveredRole).toBool());
    EXPECT_FALSE(cell(1, 3, EqTableModel::HoveredRole).toBool());
    // -1 stands for no row, so only row 2, which loses the mark, is reported: 3 + 1 = 4.
    model->setHoveredEq(-1);
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(EqTableModelTest, ClearShowsNoRowsAndKeepsThePreset)
{
    addBands(2);
    model->clear();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->preset(), preset.get());
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // The band still exists in the preset, so this write succeeds there, but a cleared model must
    // not report cells it no longer shows.
    write(0, Zan::GainTag, 2.0);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(EqTableModelTest, DynamicTableHasARemoveColumn)
{
    // The fixture's own table stays on the same output, so its tester watches the adding and
    // removing below as well.
    DynamicEqTableModel dynamic;
    QAbstractItemModelTester check(&dynamic, QAbstractItemModelTester::FailureReportingMode::Fatal);
    dynamic.setAddress(preset.get(), Output);
    dynamic.addElement();
    const QModelIndex remove = dynamic.index(0, DynamicEqTableModel::RemoveColumn);
    EXPECT_EQ(dynamic.columnCount(), 6);
    EXPECT_EQ(dynamic.data(remove, EqTableModel::EditorTypeRole).toString(), QStringLiteral("button"));
    EXPECT_EQ(dynamic.data(remove, EqTableModel::ButtonTypeRole).toString(), QStringLiteral("remove"));
    // Compared as a whole: the cell is enabled, but neither selectable nor editable.
    EXPECT_EQ(dynamic.flags(remove), Qt::ItemIsEnabled);
    // A change of the active flag covers the remove column too, so the range ends at 5.
    EXPECT_EQ(dynamic.columnRangeByTag(Zan::ActiveTag), qMakePair(0, 5));
    EXPECT_TRUE(dynamic.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty());
    EXPECT_TRUE(dynamic.removeRows(0, 1));
    EXPECT_EQ(dynamic.rowCount(), 0);
}

// A filter table over the first output with a single filter, in row 0. The model is destroyed
// before the preset and after its tester.
class FilterTableModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preset = emptyPreset(6500);
        tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setAddress(preset.get(), Output);
        // A fatal failure in SetUp skips the test body, so the tests can rely on row 0.
        ASSERT_EQ(model.addElement(), 0);
    }
    QModelIndex at(int column) const { return model.index(0, column); }

    std::unique_ptr<Zan::DPreset> preset;
    FilterTableModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(FilterTableModelTest, CharacteristicBringsTheOrderInRange)
{
    // Linkwitz-Riley takes even orders only, so 3 rises to 4; Bessel ends at 10, so 12 falls to
    // 10. Orders that already fit stay. The last case names its characteristic by list position 3
    // and turns 7 into 8.
    const struct {
        int order;
        const char *characteristic;
        int expectedOrder;
    } cases[] = {{3, "Linkwitz-Riley", 4}, {4, "Linkwitz-Riley", 4}, {12, "Bessel", 10},
                 {9, "Bessel", 9},         {5, "Butterworth", 5},    {7, "3", 8}};
    for (const auto &c : cases) {
        // The characteristic of the previous case is still set, so the starting order is confirmed
        // before the new one is written.
        ASSERT_TRUE(model.setData(at(FilterTableModel::OrderColumn), c.order));
        ASSERT_EQ(model.getFilterOrder(0), c.order);
        // Value-list editors of enumerations write the list position; the text is the edit role's.
        bool isPosition = false;
        // toInt fails on a name and leaves isPosition false, so names are written as text and "3"
        // as a number.
        const int position = QString::fromLatin1(c.characteristic).toInt(&isPosition);
        const QVariant value = isPosition ? QVariant(position) : QVariant(QString::fromLatin1(c.characteristic));
        EXPECT_TRUE(model.setData(at(FilterTableModel::CharacteristicColumn), value));
        EXPECT_EQ(model.getFilterOrder(0), c.expectedOrder) << c.characteristic << " " << c.order;
    }
}

TEST_F(FilterTableModelTest, OrderListFollowsTheCharacteristic)
{
    // Asks the model anew on each call, so it shows the list for the characteristic set just
    // before.
    const auto orders = [this] { return model.data(at(FilterTableModel::OrderColumn), EqTableModel::ValueListRole).toStringList(); };
    model.setData(at(FilterTableModel::CharacteristicColumn), QStringLiteral("Bessel"));
    EXPECT_EQ(orders(), QString("1 2 3 4 5 6 7 8 9 10").split(' '));
    model.setData(at(FilterTableModel::CharacteristicColumn), QStringLiteral("Linkwitz-Riley"));
    EXPECT_EQ(orders(), QString("2 4 6 8 10 12 14 16").split(' '));
    model.setData(at(FilterTableModel::CharacteristicColumn), QStringLiteral("Butterworth"));
    // Butterworth allows odd and even orders alike, hence twice the eight entries of
    // Linkwitz-Riley.
    EXPECT_EQ(orders().size(), 16);

    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Filter Type"));
    EXPECT_EQ(model.data(at(FilterTableModel::FrequencyColumn), Qt::TextAlignmentRole).toInt(), 130);
    EXPECT_FALSE(model.data(at(FilterTableModel::TypeColumn), Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(model.data(at(FilterTableModel::TypeColumn), Qt::SizeHintRole).toSize(), QSize(90, 20));
}

} // namespace
