/*
 * Checks the grid that assigns logical channels, one per row, to amplifier outputs, one per
 * column. A test prepares a preset, the model reads it and gets each channel's component count
 * from WaysCatalogue, setData edits the assignment, and writeToPreset carries it back. Overlaps
 * and channels without outputs are not refused but reported as issues, which the widget shows and
 * uses to judge consistency. The tests address the custom roles as offsets from Qt::UserRole, so
 * these numbers must stay in step with the model.
 */
#include "app/devices/krel/outputconfigurationmodel.h"
#include "app/devices/krel/outputconfigurationwidget.h"

#include "krelpresets.h"
#include "qel/preset/readdelay.h"
#include "support/app/apptest.h"
#include "support/logcapture.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using KrelCon::OutputConfigurationModel;
using namespace KrelTest;

namespace {

class OutputConfigurationTest : public AppTest
{
protected:
    // The occupied cells of a row as "0 1 2".
    static QString occupied(const OutputConfigurationModel &model, int row)
    {
        // The edit role tells whether this row's channel uses the output, so the text shows the
        // model's own view and not what the preset holds.
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.data(model.index(row, c), Qt::EditRole).toBool())
                cells << QString::number(c);
        return cells.join(QLatin1Char(' '));
    }

    WaysCatalogue catalogue;
};

} // namespace

// A click on a free cell places the block by the channel's component count; a click on the block frees it.
TEST_F(OutputConfigurationTest, ClickPlacesTheBlockByComponentCount)
{
    // One component goes exactly where the click lands. Two snap to a fixed pair: column 3 gives
    // outputs 2 and 3, column 1 gives 0 and 1. Three and four start at output 0 wherever the click
    // is. The formula lists the same outputs counted from 1, so block "2 3" reads "3/4".
    const struct
    {
        int ways;
        int column;
        const char *block;
        const char *formula;
    } cases[] = {
        {1, 0, "0", "1"},         {1, 1, "1", "2"},         {1, 2, "2", "3"},         {1, 3, "3", "4"},
        {2, 0, "0 1", "1/2"},     {2, 1, "0 1", "1/2"},     {2, 2, "2 3", "3/4"},     {2, 3, "2 3", "3/4"},
        {3, 0, "0 1 2", "1/2/3"}, {3, 1, "0 1 2", "1/2/3"}, {3, 2, "0 1 2", "1/2/3"}, {3, 3, "0 1 2", "1/2/3"},
        {4, 0, "0 1 2 3", "1/2/3/4"}, {4, 3, "0 1 2 3", "1/2/3/4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 ways, column %2").arg(c.ways).arg(c.column).toStdString());
        const auto preset = emptyKrelPreset();
        // With a single input the grid has one row, so no other unassigned channel can add an
        // issue and the list can become empty below.
        preset->setNChildren(at(QStringLiteral("/device")), Zan::InputTag, 1);
        setChannel(preset.get(), 0, QStringLiteral("Main"), c.ways);
        OutputConfigurationModel model;
        // In fatal mode the tester aborts the run when the model breaks the item-model contract.
        // It is attached before the read, so the changes made by reading are covered too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.readFromPreset(preset.get(), catalogue);
        ASSERT_EQ(model.columnCount(), 4);
        EXPECT_EQ(occupied(model, 0), QString());
        EXPECT_TRUE(model.issues().contains(QStringLiteral("No output assigned to \"Main\"")));

        // The hover relation shows the block a click would make.
        model.setData(model.index(0, c.column), true, Qt::UserRole + 1);
        for (int col = 0; col < 4; ++col) {
            const int relation = model.data(model.index(0, col), Qt::UserRole + 1).toInt();
            const bool inBlock = QString::fromLatin1(c.block).split(QLatin1Char(' ')).contains(QString::number(col));
            // 2 marks the hovered cell, 1 the rest of its block, 0 everything else. For two ways
            // and column 3 the row reads 0 0 1 2.
            EXPECT_EQ(relation, col == c.column ? 2 : inBlock ? 1 : 0) << col;
        }

        // Created after the hover write, so that write is not counted. Placing a block has to
        // arrive as one change, however many cells it covers.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        EXPECT_TRUE(model.setData(model.index(0, c.column), true, Qt::EditRole));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(occupied(model, 0), QString::fromLatin1(c.block));
        EXPECT_EQ(model.headerData(0, Qt::Vertical, Qt::UserRole + 2).toString(), QString::fromLatin1(c.formula));
        // Column numbers are single digits, so the first character is the leftmost output of the
        // block: 2 for "2 3".
        const int first = QString::fromLatin1(c.block).left(1).toInt();
        // The leftmost output plays component 0, which the catalogue makes LF for each count used
        // here.
        EXPECT_EQ(model.data(model.index(0, first), Qt::DisplayRole).toString(),
                  Qel::speakerChannelCategoryNameShort(Zan::ChannelLf));
        // This role counts the channels that claim the output: 1 here, 2 once two rows overlap.
        EXPECT_EQ(model.data(model.index(0, first), Qt::UserRole).toInt(), 1);
        EXPECT_EQ(model.sourceOfOutput(first), qMakePair(0, 0));
        EXPECT_TRUE(model.issues().isEmpty());

        // Any occupied cell frees the whole block, and the row header forgets its outputs at once.
        QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
        // The block was placed by clicking c.column but is freed through its first cell, which for
        // two ways and column 3 is column 2.
        model.setData(model.index(0, first), false, Qt::EditRole);
        EXPECT_EQ(occupied(model, 0), QString());
        ASSERT_EQ(header.count(), 1);
        EXPECT_EQ(model.headerData(0, Qt::Vertical, Qt::UserRole + 2).toString(), QString());
        // 255 in place of the channel means that nothing feeds the output.
        EXPECT_EQ(model.sourceOfOutput(first), qMakePair(255, 0));
    }
}

TEST_F(OutputConfigurationTest, OverlapsAndUnassignedChannelsAreIssues)
{
    // Left takes outputs 0 and 1, Right 2 and Sub 3. That uses up all four, so Fill starts without
    // one and can only be placed onto another channel's output.
    const auto preset = emptyKrelPreset();
    setChannel(preset.get(), 0, QStringLiteral("Left"), 2);
    setChannel(preset.get(), 1, QStringLiteral("Right"), 1);
    setChannel(preset.get(), 2, QStringLiteral("Sub"), 1);
    setChannel(preset.get(), 3, QStringLiteral("Fill"), 1);
    setOutput(preset.get(), 0, 0, 0);
    setOutput(preset.get(), 1, 0, 1);
    setOutput(preset.get(), 2, 1, 0);
    setOutput(preset.get(), 3, 2, 0);
    OutputConfigurationModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.readFromPreset(preset.get(), catalogue);
    EXPECT_EQ(model.issues(), QStringList{QStringLiteral("No output assigned to \"Fill\"")});

    model.setData(model.index(3, 1), true, Qt::EditRole); // Fill onto Left's second output
    EXPECT_EQ(model.data(model.index(3, 1), Qt::UserRole).toInt(), 2);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::UserRole).toInt(), 2);
    // Only output 1 is shared. Left's other output keeps a count of 1, so a conflict is counted
    // per output and not per channel.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::UserRole).toInt(), 1);
    EXPECT_TRUE(model.hasConflict(model.index(2, 1))); // a free cell of a third row sees the conflict too
    // Fill now has an output, if a contested one, so its own issue is gone and the conflict alone
    // remains.
    EXPECT_EQ(model.issues(), QStringList{QStringLiteral("Conflicting output assignments")});
    // An output has room for one source. Rows 0 and 3 both claim output 1; row 0 comes first and
    // plays its component 1 there.
    EXPECT_EQ(model.sourceOfOutput(1), qMakePair(0, 1)); // the first row in order wins

    // Freeing Right and Sub leaves two channels without outputs, so the message no longer gives a
    // name. The conflict stays and is listed first.
    model.setData(model.index(1, 2), false, Qt::EditRole);
    model.setData(model.index(2, 3), false, Qt::EditRole);
    EXPECT_EQ(model.issues(), (QStringList{QStringLiteral("Conflicting output assignments"),
                                           QStringLiteral("No output assigned to some channels")}));
}

// Three or four components always start at the first output: on a preset with fewer outputs the block runs
// past the last one, and Save would store a component no output plays.
TEST_F(OutputConfigurationTest, BlockPastTheLastOutputIsAnIssue)
{
    const auto preset = emptyKrelPreset();
    preset->setNChildren(at(QStringLiteral("/device")), Zan::OutputTag, 2);
    preset->setNChildren(at(QStringLiteral("/device")), Zan::InputTag, 1);
    setChannel(preset.get(), 0, QStringLiteral("Three way"), 3);
    OutputConfigurationModel model;
    model.readFromPreset(preset.get(), catalogue);
    ASSERT_EQ(model.columnCount(), 2);
    // The click is on column 1, but three components start at output 0 and need outputs 0 to 2.
    // Only 0 and 1 exist, so these two are shown as occupied and the third becomes the issue.
    model.setData(model.index(0, 1), true, Qt::EditRole);
    EXPECT_EQ(occupied(model, 0), QStringLiteral("0 1"));
    EXPECT_EQ(model.issues(), QStringList{QStringLiteral("Not enough outputs for \"Three way\"")});

    // The same two outputs are exactly enough for two components. A second model reads the changed
    // preset, so nothing is carried over from the three-way block.
    OutputConfigurationModel twoWay;
    setChannel(preset.get(), 0, QStringLiteral("Two way"), 2);
    twoWay.readFromPreset(preset.get(), catalogue);
    twoWay.setData(twoWay.index(0, 0), true, Qt::EditRole);
    EXPECT_TRUE(twoWay.issues().isEmpty());
}

// OUTPUT 2 and OUTPUT 4 name a two-way channel: it reads as the block from OUTPUT 2, and writing re-references
// and mutes only the outputs whose assignment changes.
TEST_F(OutputConfigurationTest, NonContiguousReadAndOnlyChangedOutputsMuted)
{
    const auto preset = emptyKrelPreset();
    setChannel(preset.get(), 0, QStringLiteral("Wide"), 2);
    setOutput(preset.get(), 1, 0, 0);
    setOutput(preset.get(), 3, 0, 1);
    // All outputs start unmuted, so a mute found after writing can only come from writeToPreset.
    for (int j = 0; j < 4; ++j)
        preset->writeValue(at(QStringLiteral("/device/output[%1]/mute").arg(j)), false, false);
    OutputConfigurationModel model;
    model.readFromPreset(preset.get(), catalogue);
    // Reading starts the block at the first output that names the channel and fills it by
    // component count: from output 1, two components give 1 and 2. The fixed pairs of a click do
    // not apply here.
    EXPECT_EQ(occupied(model, 0), QStringLiteral("1 2"));
    model.writeToPreset(preset.get());
    EXPECT_EQ(outputSource(preset.get(), 1), qMakePair(0, 0));
    EXPECT_EQ(outputSource(preset.get(), 2), qMakePair(0, 1));
    // Output 3 held component 1 before. That component moved to output 2, so output 3 is freed.
    EXPECT_EQ(outputSource(preset.get(), 3), qMakePair(255, 0));
    EXPECT_FALSE(outputMuted(preset.get(), 0)); // free before and after
    // Output 1 had channel 0, component 0 before and after, so its mute is left alone. Output 2
    // gained a source and output 3 lost one, and both end up muted.
    EXPECT_FALSE(outputMuted(preset.get(), 1));
    EXPECT_TRUE(outputMuted(preset.get(), 2));
    EXPECT_TRUE(outputMuted(preset.get(), 3));
}

TEST_F(OutputConfigurationTest, HeadersAccentAndRelations)
{
    const auto preset = emptyKrelPreset();
    setChannel(preset.get(), 0, QStringLiteral("A"), 3, QColor(250, 250, 200));
    // "ways0" resolves to no components, which the model treats as a missing speaker preset.
    // Output 3 still names the channel, so there is an assignment to preserve.
    setChannel(preset.get(), 1, QStringLiteral("B"), 0);
    setOutput(preset.get(), 3, 1, 0);
    OutputConfigurationModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.readFromPreset(preset.get(), catalogue);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("OUTPUT 3"));
    EXPECT_EQ(model.headerData(0, Qt::Vertical, Qt::BackgroundRole).value<QColor>(), QColor(250, 250, 200));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::UserRole + 3).toBool());
    model.setAccentChannel(at(QStringLiteral("/device/input[1]")));
    EXPECT_TRUE(model.headerData(0, Qt::Vertical, Qt::UserRole + 3).toBool());
    EXPECT_FALSE(model.headerData(1, Qt::Vertical, Qt::UserRole + 3).toBool());
    // A channel whose speaker preset is unknown keeps the outputs that name it, and the grid says so.
    EXPECT_EQ(occupied(model, 1), QStringLiteral("3"));
    // Without components there is no category to show, yet the cell counts as occupied and the row
    // header still lists the output, counted from 1.
    EXPECT_EQ(model.data(model.index(1, 3), Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(model.headerData(1, Qt::Vertical, Qt::UserRole + 2).toString(), QStringLiteral("4"));
    // A kept output counts as assigned. The missing preset is reported as a note, which is
    // separate from the issues.
    EXPECT_FALSE(model.issues().contains(QStringLiteral("No output assigned to \"B\"")));
    EXPECT_EQ(model.notes(),
              QStringList{QStringLiteral("The speaker preset of \"B\" is missing: its outputs are kept as they are")});
    // Three ways: every column but the fourth goes with the hovered one.
    EXPECT_TRUE(model.isRelated(model.index(0, 2), model.index(0, 0)));
    EXPECT_FALSE(model.isRelated(model.index(0, 3), model.index(0, 0)));
    EXPECT_FALSE(model.isRelated(model.index(1, 0), model.index(0, 0)));
    // A preset gone from the library is nothing the user did wrong: no critical line for it.
    LogCapture log;
    // With no component count there is no block to work out, so the cell is not even related to
    // itself.
    EXPECT_FALSE(model.isRelated(model.index(1, 0), model.index(1, 0)));
    // The edit is accepted but places nothing: output 3 keeps its source, and neither a critical
    // line nor a warning is logged.
    EXPECT_TRUE(model.setData(model.index(1, 0), true, Qt::EditRole));
    EXPECT_EQ(model.sourceOfOutput(3), qMakePair(1, 0));
    EXPECT_FALSE(log.has(QtCriticalMsg, {"Unsupported number of channels:"}));
    EXPECT_FALSE(log.has(QtWarningMsg, {"Unsupported number of channels:"}));
    // Freeing it is the user's choice: then the channel has no output.
    EXPECT_TRUE(model.setData(model.index(1, 3), false, Qt::EditRole));
    EXPECT_EQ(model.sourceOfOutput(3), qMakePair(255, 0));
    EXPECT_TRUE(model.notes().isEmpty());
    EXPECT_TRUE(model.issues().contains(QStringLiteral("No output assigned to some channels"))); // "A" and "B"
    // One channel is named in quotes; two are summed up without names, as in the issue texts.
    EXPECT_EQ(model.channelsString({0}), QStringLiteral("\"A\""));
    EXPECT_EQ(model.channelsString({0, 1}), QStringLiteral("some channels"));
    // An occupancy edit has to come through the edit role; the display role is turned down.
    EXPECT_FALSE(model.setData(model.index(0, 0), true, Qt::DisplayRole));
}

TEST_F(OutputConfigurationTest, WidgetListsIssuesAndTellsOfEachChange)
{
    const auto preset = emptyKrelPreset();
    preset->setNChildren(at(QStringLiteral("/device")), Zan::InputTag, 1);
    setChannel(preset.get(), 0, QStringLiteral("Main"), 2);
    KrelCon::OutputConfigurationWidget widget;
    QSignalSpy changed(&widget, &KrelCon::OutputConfigurationWidget::configurationChanged);
    widget.resize(600, 300);
    widget.readPreset(preset.get(), catalogue);
    // Reading a preset tells of a change by itself, so a listener learns the first state without a
    // click.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(widget.isConsistent());
    EXPECT_TRUE(widget.issueLabel()->text().contains(QStringLiteral("No output assigned to \"Main\"")));
    widget.show();
    // The view has to be laid out on screen first, as the click position below comes from
    // visualRect.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTableView *view = widget.view();
    // Item views receive mouse events on their viewport, and visualRect is in viewport
    // coordinates. Column 3 of a two-way channel selects the pair 2 and 3.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 3)).center());
    EXPECT_TRUE(widget.isConsistent());
    // One inner list per channel, with its outputs counted from 0.
    EXPECT_EQ(widget.outputSelection(), (QVector<QVector<int>>{{2, 3}}));
    // Only a lower bound: one signal came from reading, and the click may send more than one.
    EXPECT_GE(changed.count(), 2);
    widget.writeToPreset(preset.get());
    // Output 3 is the second of the pair and therefore carries component 1.
    EXPECT_EQ(outputSource(preset.get(), 3), qMakePair(0, 1));
}
