// The FIR channel list and the chooser of a preset's channel to copy a FIR from.

#include "../document/documentfixture.h"

#include "app/designer/measurement/firchannelimportdialog.h"
#include "app/designer/measurement/presetfirchannelmodel.h"
#include "qel/preset/devoutputs.h"
#include "support/deviceids.h"
#include "zan/preset/floatvector.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Gives four outputs of the working preset different FIR states and checks which of them the
// channel model lets the user select, then how the import dialog turns two selections into a
// preset reference and a FIR address. The model has one row per output, so a row number is also
// the output number in the address. The dialog leans on the model's item flags: a row without
// flags cannot be selected, and OK stays disabled until a usable channel is.
class FirChannelTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The device type is set before the project is cleared, and the output count is read last.
        // Fewer than four outputs would leave setFourOutputs() writing to addresses that do not
        // exist.
        manager->deviceType()->setCurrentDeviceTypeId(134_dti);
        manager->project()->clearProject();
        ASSERT_GE(Zan::TreeItemAddressHelper::nOutputs(working()), 4);
    }
    void setFir(int output, bool active, int algorithm, int taps)
    {
        // The active flag and the algorithm lie under the crossover FIR branch, the taps under a
        // separate FIR branch as one vector. The two can therefore disagree, as with an active FIR
        // that has no taps.
        working()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, output, Zan::CrossoverFirTag, Zan::ActiveTag}, active, false);
        working()->writeValue(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, output, Zan::CrossoverFirTag, Zan::AlgorithmIdTag}, algorithm, false);
        working()->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, output, Zan::FirTag})
            ->setData(Zan::variantFromFloatVector(FloatVector(taps, 0.125f)));
    }
    // Output 0: usable; 1: active, invalid; 2: inactive with taps; 3: active without taps.
    void setFourOutputs()
    {
        setFir(0, true, 3, 64);
        setFir(1, true, 0, 32);
        setFir(2, false, 3, 16);
        setFir(3, true, 254, 0);
    }
};

TEST_F(FirChannelTest, OnlyActiveValidFirsWithTapsAreSelectable)
{
    PresetFirChannelModel model;
    EXPECT_EQ(model.rowCount(), 0) << "no preset, no rows";
    setFourOutputs();
    model.setPreset(working());
    EXPECT_EQ(model.rowCount(), Zan::TreeItemAddressHelper::nOutputs(working()));
    const QString name0 = Qel::Dev::nameForOutput(working(), 0);
    // The label joins the output's name, a line break and the state. Algorithm 3 reads as
    // generated, algorithm 0 as invalid, and the number in brackets is the length of the tap
    // vector.
    EXPECT_EQ(model.index(0).data().toString(), name0 + QStringLiteral("\nGenerated (64 Taps)"));
    EXPECT_EQ(model.index(1).data().toString(),
              Qel::Dev::nameForOutput(working(), 1) + QStringLiteral("\nFIR invalid (32 Taps)"));
    // Output 2 does hold 16 taps, but being inactive outweighs them in the label.
    EXPECT_EQ(model.index(2).data().toString(), Qel::Dev::nameForOutput(working(), 2) + QStringLiteral("\n(No FIR)"));
    // The whole flag set is compared, so an extra flag such as editable would fail too.
    const Qt::ItemFlags usable = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    EXPECT_EQ(model.flags(model.index(0)), usable);
    for (int row : {1, 2, 3})
        EXPECT_EQ(model.flags(model.index(row)), Qt::NoItemFlags) << row;
    EXPECT_FALSE(model.index(0).data(Qt::ToolTipRole).isValid());

    // The spy is made after the first setPreset(), so it counts the reset from the null preset
    // alone.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setPreset(nullptr);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(FirChannelTest, DialogNeedsAChannelAndGivesItsAddress)
{
    // The FIRs are written before the presets are added, as the last added row is expected to
    // offer output 0 as usable.
    setFourOutputs();
    for (int i = 0; i < 6; ++i)
        addRow(QStringLiteral("P%1").arg(i));
    FirChannelImportDialog dialog(presets());
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(dialog.presetRef(), nullptr);

    const int presetRow = presets()->rowCount() - 1;
    dialog.presetList()->selectionModel()->select(presets()->index(presetRow, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(dialog.presetRef(), presets()->presetRef(presetRow));
    // A preset alone is not enough: no channel has been chosen yet.
    EXPECT_FALSE(ok->isEnabled());
    QAbstractItemModel *channels = dialog.channelList()->model();
    ASSERT_GT(channels->rowCount(), 3);

    // A row the model refuses cannot be chosen through the view.
    dialog.channelList()->setCurrentIndex(channels->index(1, 0));
    EXPECT_FALSE(ok->isEnabled());
    dialog.channelList()->setCurrentIndex(channels->index(0, 0));
    EXPECT_TRUE(ok->isEnabled());
    // Channel row 0 becomes output 0 in the address, which ends in index 0 below the FIR tag.
    EXPECT_EQ(dialog.firAddr(), (Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, 0, Zan::FirTag, 0}));

    dialog.presetList()->selectionModel()->select(presets()->index(0, 1), QItemSelectionModel::ClearAndSelect);
    EXPECT_FALSE(ok->isEnabled()) << "another preset empties the channel selection";
}

} // namespace
