// Copying the EQs of a channel to its siblings, by view.

#include "editorfixture.h"

#include "app/designer/editors/copyeqstosiblingsdialog.h"
#include "app/designer/editors/developereqtablemodel.h"
#include "app/designer/editors/siblinglistmodel.h"

#include "qel/preset/devoutputs.h"
#include "support/app/modaldriver.h"
#include "zan/preset/treetags.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>

namespace {

// Fills chosen channels of a four-way preset with EQs, runs the copy from one channel, and
// compares the (frequency, special) lists of the targets before and after. SetUp empties the four
// outputs' EQ lists, so a test's own addEqs calls state the whole starting content. The sibling
// model decides which channels have room, the dialog preselects those, and accept() copies to the
// selected ones. Most tests call accept() directly on a dialog that was not executed; the last one
// goes through the editor's button.
const QString IsSpecial = QStringLiteral("is-special");

class CopyEqsTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        preset = jovFourWay();
        for (int i = 0; i < 4; ++i)
            preset->setNChildren(output(i), Zan::EqTag, 0);
        // The limit comes from the preset's own description, and the next line pins it at 20
        // because the tests choose their counts around it: 18 + 2 just fits, 18 + 3 does not. A
        // fatal failure in SetUp keeps the test body from running.
        max = preset->itemDescriptionByTag(QStringLiteral("output"))->connectionTo(Zan::EqTag).maxElements;
        ASSERT_EQ(max, 20);
    }
    // EQs told apart by their frequency.
    void addEqs(const Zan::TIAddr &channel, int n, bool special, double firstHz)
    {
        // Frequencies go up in steps of 1 Hz, so firstHz 100 with n = 2 gives 100 and 101.
        // Repeated calls for a channel add to what it already holds.
        for (int i = 0; i < n; ++i)
            addChild(preset.get(), channel, Zan::EqTag, special)->setChildData(QStringLiteral("frequency"), firstHz + i);
    }
    // (frequency, special) of a channel's EQs, in order.
    std::vector<std::pair<int, bool>> eqsOf(const Zan::TIAddr &channel)
    {
        std::vector<std::pair<int, bool>> eqs;
        // The list keeps the order of the children, so a comparison also shows where copied EQs
        // were placed. Rounding to int lets the frequencies be compared exactly.
        for (const Zan::TreeItem *eq : preset->itemForAddress(channel)->childrenByXmlTag(Zan::EqTag))
            eqs.emplace_back(qRound(eq->childData(Zan::FrequencyTag, 0).toDouble()),
                             eq->childData(IsSpecial, 0).toBool());
        return eqs;
    }
    std::vector<int> selectedChannels(CopyEqsToSiblingsDialog &dialog)
    {
        std::vector<int> rows;
        // The user role holds the channel number, not the row; the two differ as soon as the
        // source channel is left out of the list.
        for (const QModelIndex &index : dialog.listView()->selectionModel()->selectedIndexes())
            rows.push_back(index.data(Qt::UserRole).toInt());
        // Qt gives selectedIndexes() in no particular order, so the rows are sorted before they
        // are compared.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::unique_ptr<Zan::DPreset> preset;
    int max = 0;
};

TEST_F(CopyEqsTest, SiblingsAreListedInOrderAndPreselected)
{
    addEqs(output(2), 2, false, 100);
    CopyEqsToSiblingsDialog dialog(preset.get(), output(2), EqEditor::All, QStringLiteral("EQ"));
    EXPECT_EQ(dialog.windowTitle(),
              QStringLiteral("Copy EQ from %1 to sibling channels").arg(Qel::Dev::nameForChannel(preset.get(), output(2))));
    QAbstractItemModel *model = dialog.listView()->model();
    ASSERT_EQ(model->rowCount(), 3);
    // The source, output 2, is not listed, so row 2 stands for channel 3.
    for (int row = 0; row < 3; ++row) {
        const int channel = std::vector<int>{0, 1, 3}[row];
        EXPECT_EQ(model->index(row, 0).data(Qt::UserRole).toInt(), channel);
        EXPECT_EQ(model->index(row, 0).data().toString(), Qel::Dev::nameForChannel(preset.get(), output(channel)));
    }
    EXPECT_EQ(selectedChannels(dialog), (std::vector<int>{0, 1, 3}));

    // Nothing selected: OK changes nothing.
    dialog.listView()->clearSelection();
    // The source has two EQs and output 0 started empty, so a copy made in spite of the empty
    // selection would show.
    dialog.accept();
    EXPECT_TRUE(eqsOf(output(0)).empty());
}

TEST_F(CopyEqsTest, ASiblingWithoutRoomForTheCopiedKindIsGreyed)
{
    addEqs(output(1), 18, false, 1000);
    // Output 1 already holds 18 EQs of the other kind, which a special-only copy must keep. Three
    // special ones would make 21, over the limit of 20; two make exactly 20.
    for (int special : {3, 2}) {
        SCOPED_TRACE(special);
        // Without this the second pass would find the three EQs of the first and have five in the
        // source.
        preset->setNChildren(output(0), Zan::EqTag, 0);
        addEqs(output(0), special, true, 100);
        SiblingListModel model(preset.get(), output(0), EqEditor::SpecialOnly);
        // Output 0 is the source, so the first row is output 1, the crowded one.
        const QModelIndex sibling = model.index(0);
        ASSERT_EQ(sibling.data(Qt::UserRole).toInt(), 1);
        const bool fits = special == 2;
        EXPECT_EQ(model.hasChannelEnoughFreeEqs(sibling), fits);
        EXPECT_EQ(bool(model.flags(sibling) & Qt::ItemIsSelectable), fits);
        EXPECT_EQ(bool(model.flags(sibling) & Qt::ItemIsEnabled), fits);
        EXPECT_EQ(sibling.data(Qt::ToolTipRole).toString(),
                  fits ? QString() : QStringLiteral("Channel doesn't have enough free EQs"));
        CopyEqsToSiblingsDialog dialog(preset.get(), output(0), EqEditor::SpecialOnly, QStringLiteral("EQ"));
        // A greyed sibling must not be preselected; outputs 2 and 3 are empty and take part in
        // both passes.
        const std::vector<int> preselected = fits ? std::vector<int>{1, 2, 3} : std::vector<int>{2, 3};
        EXPECT_EQ(selectedChannels(dialog), preselected);

        // The unfiltered copy replaces all 18: every sibling may take it.
        SiblingListModel all(preset.get(), output(0), EqEditor::All);
        EXPECT_TRUE(all.hasChannelEnoughFreeEqs(all.index(0)));
    }
}

TEST_F(CopyEqsTest, AnUnfilteredCopyStillHoldsTheSiblingsLimit)
{
    // More EQs than an output may hold (a preset from elsewhere): no sibling can take them all.
    addEqs(output(0), max, false, 100);
    // The 21st EQ is a clone added on the tree item itself; the assertion that follows makes sure
    // the limit really is exceeded.
    Zan::TreeItem *source = preset->itemForAddress(output(0));
    source->addChild(source->child(Zan::EqTag, 0)->clone());
    ASSERT_EQ(preset->nChildren(output(0), Zan::EqTag), max + 1);
    SiblingListModel model(preset.get(), output(0), EqEditor::All);
    // The siblings are empty here, so it is the 21 copied EQs alone that do not fit into 20.
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_FALSE(model.hasChannelEnoughFreeEqs(model.index(row)));
        EXPECT_EQ(model.index(row).data(Qt::ToolTipRole).toString(), QStringLiteral("Channel doesn't have enough free EQs"));
    }
    CopyEqsToSiblingsDialog dialog(preset.get(), output(0), EqEditor::All, QStringLiteral("EQ"));
    dialog.accept();
    EXPECT_TRUE(eqsOf(output(1)).empty()) << "nothing past the description's limit";
}

TEST_F(CopyEqsTest, AFilteredCopyReplacesOnlyItsKind)
{
    addEqs(output(0), 2, true, 100);
    addEqs(output(0), 1, false, 200);
    addEqs(output(3), 2, false, 300);
    addEqs(output(3), 1, true, 400);
    CopyEqsToSiblingsDialog dialog(preset.get(), output(0), EqEditor::SpecialOnly, QStringLiteral("EQ"));
    dialog.accept();
    // The kept kind stays in front and the copies go to the end: 300 and 301 remain, the special
    // 400 is gone, 100 and 101 follow.
    EXPECT_EQ(eqsOf(output(3)), (std::vector<std::pair<int, bool>>{{300, false}, {301, false}, {100, true}, {101, true}}));
    EXPECT_EQ(eqsOf(output(1)), (std::vector<std::pair<int, bool>>{{100, true}, {101, true}}));

    // This copy starts from the result of the first one. Output 3 loses 300 and 301, keeps the
    // special 100 and 101, and gets 200 behind them.
    CopyEqsToSiblingsDialog plain(preset.get(), output(0), EqEditor::NonSpecialOnly, QStringLiteral("EQ"));
    plain.accept();
    EXPECT_EQ(eqsOf(output(3)), (std::vector<std::pair<int, bool>>{{100, true}, {101, true}, {200, false}}));
}

TEST_F(CopyEqsTest, AnUnfilteredCopyTakesTheTargetsKind)
{
    addEqs(output(0), 2, true, 100);
    addEqs(output(2), 3, true, 500);
    // With this flag off, output 2 takes the copied EQs as non-special: the source's special 100
    // and 101 arrive with false, and the three at 500 are replaced.
    preset->writeValue(output(2).child(Zan::IirsConfigurableTag), false, false);
    CopyEqsToSiblingsDialog dialog(preset.get(), output(0), EqEditor::All, QStringLiteral("EQ"));
    dialog.accept();
    EXPECT_EQ(eqsOf(output(2)), (std::vector<std::pair<int, bool>>{{100, false}, {101, false}}));

    // Inputs have no such flag: the flags are copied as they are.
    preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::InputTag, 2);
    for (int i = 0; i < 2; ++i)
        preset->setNChildren(input(i), Zan::EqTag, 0);
    // Without a second input there would be no sibling to copy to.
    ASSERT_TRUE(preset->hasAddress(input(1)));
    // One EQ of each kind, so that forcing either value on the copies would be noticed.
    addEqs(input(0), 1, true, 700);
    addEqs(input(0), 1, false, 800);
    CopyEqsToSiblingsDialog inputs(preset.get(), input(0), EqEditor::All, QStringLiteral("EQ"));
    inputs.accept();
    EXPECT_EQ(eqsOf(input(1)), (std::vector<std::pair<int, bool>>{{700, true}, {800, false}}));
}

TEST_F(CopyEqsTest, TheEditorsCopyButtonRunsTheDialogInItsView)
{
    addEqs(output(1), 2, true, 100);
    addEqs(output(1), 1, false, 200);
    DeveloperEqTableModel model;
    EqEditor editor;
    editor.init(preset.get(), &model, QStringLiteral("EQ"), output(1), true);
    // The filter is set on the editor only. That just the EQ at 200 is copied shows that the
    // button hands the filter on to the dialog.
    editor.setFilter(EqEditor::NonSpecialOnly);
    ModalDriver<CopyEqsToSiblingsDialog> driver;
    QString title;
    // The handler has to be in place before the click, since the dialog opens and closes within
    // click(). The title is copied out while the dialog is open.
    driver.onDialog([&title](CopyEqsToSiblingsDialog *dialog) {
        title = dialog->windowTitle();
        dialog->accept();
        return true;
    });
    editor.findChild<QPushButton *>(QStringLiteral("copyButton"))->click();
    EXPECT_EQ(driver.seen, 1);
    EXPECT_EQ(title, QStringLiteral("Copy EQ from %1 to sibling channels").arg(Qel::Dev::nameForChannel(preset.get(), output(1))));
    for (int out : {0, 2, 3})
        EXPECT_EQ(eqsOf(output(out)), (std::vector<std::pair<int, bool>>{{200, false}})) << out;
}

} // namespace
