// The auto-EQ dialog: it keeps the shown subsystem's model curve wanted, closes without writing when
// the subsystem goes or the routing or device set changes, and writes only on accept.

#include "app/system/autoeq/applyautoeqwidget.h"
#include "app/system/autoeq/autoeqdialog.h"

#include "qel/presetstore/presetssystemmodel.h"
#include "zan/binary/mappertreehelpers.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"

#include "applyautoeqfixture.h"
#include "support/waitfor.h"
#include "zan/preset/treetags.h"

#include <QSignalSpy>
#include <QTabWidget>

namespace {

// Each test shows one dialog for a subsystem and then ends it by accept, by reject, by a change to
// the routing or device set, or by removing the subsystem. The EQs in the project are read before
// and after, and comparing the two snapshots tells whether the dialog wrote. The scratch preset is
// filled before each ending that must not write, so an unchanged snapshot means the bands were
// held back, not that there were none.
class AutoEqDialogTest : public ApplyAutoEqScenarioTest
{
protected:
    void SetUp() override
    {
        ApplyAutoEqScenarioTest::SetUp();
        dialog = std::make_unique<AutoEqDialog>(&manager(), connected.get());
    }
    void TearDown() override
    {
        // The dialog holds the manager and the connection it was given as plain pointers, so it is
        // destroyed before the base class's teardown.
        dialog.reset();
        ApplyAutoEqScenarioTest::TearDown();
    }
    // Three EQs on the apply page's working copy.
    void fillScratch()
    {
        Zan::TreeItem *input = dialog->applyWidget()->scratchPreset()->itemForAddress(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0});
        input->resizeChildArray(QStringLiteral("eq"), 3);
        // The bands lie at 500, 1000 and 1500 Hz, each with 3 dB of gain and switched on.
        for (int i = 0; i < 3; ++i)
            Zan::writeBiquadParamExtToItem({Zan::BiquadParam{500.0 * (i + 1), Zan::EqBell, 1.0, 3.0}, true},
                                           input->child(Zan::EqTag, i));
    }
    // Every EQ of the Jov's inputs and of the subsystem's virtual-matrix output.
    QVector<QVector<Zan::BiquadParamExt>> written(const Qel::AutoEqObject *autoEq) const
    {
        Zan::DPreset *jov = device(scenario.filled().jovAmp)->preset();
        Zan::DPreset *matrix = manager().part<Qel::PresetsSystemModel>()->virtualMatrixPreset();
        // The order matters to the callers: elements 0 and 1 are the amplifier's inputs, the same
        // for any subsystem, while element 2 depends on the output number of the subsystem passed
        // in.
        return {Zan::toBiquadParamExts(jov->itemForAddress(Zan::inputItemAddress(0))),
                Zan::toBiquadParamExts(jov->itemForAddress(Zan::inputItemAddress(1))),
                Zan::toBiquadParamExts(matrix->itemForAddress(Zan::outputItemAddress(autoEq->vmOutNumber())))};
    }

    std::unique_ptr<AutoEqDialog> dialog;
};

TEST_F(AutoEqDialogTest, ShowsTheSubsystemAndWritesOnlyOnAccept)
{
    Qel::AutoEqObject *autoEq = use(BeamAndJov);
    const auto before = written(autoEq);
    // Taken before the dialog is shown, so that only a request made after this point can satisfy
    // the wait below.
    const int requests = source.pending.size();
    dialog->showForAutoEq(autoEq);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Auto EQ for \"%1\"...").arg(autoEq->name()));
    EXPECT_EQ(dialog->tabs()->currentIndex(), 0);
    EXPECT_EQ(dialog->applyWidget()->currentApplyToChoice(), ApplyAutoEqWidget::ConnectedDsps);
    // The interest asks for the model curve.
    EXPECT_TRUE(waitFor([&] { return source.pending.size() > requests; }));

    fillScratch();
    // Leaves the first tab, so that finding index 0 again proves the second show switched back.
    dialog->tabs()->setCurrentIndex(1);
    dialog->showForAutoEq(autoEq); // again for the same: back to the first tab, nothing reset
    EXPECT_EQ(dialog->tabs()->currentIndex(), 0);
    EXPECT_EQ(dialog->applyWidget()->scratchPreset()->nChildren(Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}, Zan::EqTag), 3);

    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->autoEq(), nullptr);
    // The scratch still held its three bands when the dialog was rejected, so equality here means
    // they were dropped.
    EXPECT_EQ(written(autoEq), before);

    dialog->showForAutoEq(autoEq);
    dialog->accept();
    EXPECT_EQ(dialog->autoEq(), nullptr);
    // Only the amplifier's first input is compared; the test says nothing about its second input
    // or the matrix output.
    EXPECT_NE(written(autoEq).at(0), before.at(0));
}

TEST_F(AutoEqDialogTest, ARoutingOrDeviceChangeClosesWithoutWriting)
{
    Qel::AutoEqObject *autoEq = use(BeamAndJov);
    const auto before = written(autoEq);
    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    // The lambdas look up their devices when they run, not when the table is built, so the second
    // case does not work with objects from before the first case's reread.
    const Case cases[] = {
        {"a connection added",
         [&] {
             Qel::DeviceObject *jov = device(scenario.filled().jovAmp);
             Qel::DeviceObject *cluster = device(scenario.filled().cluster);
             const QString input = cluster->availableInputs().first();
             devices()->sqlRemoveAllConnectionsToInput(cluster, input);
             routing()->addConnection(jov, QStringLiteral("amp.1"), cluster, input);
         }},
        {"a device added", [&] { devices()->addSpeakerSystem(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("zelvo.rk.line")), QStringLiteral("Extra")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialog->showForAutoEq(autoEq);
        fillScratch();
        // Created after the dialog is shown and anew for each case, so it counts only the
        // rejections this change causes.
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        c.change();
        EXPECT_GE(rejected.size(), 1); // a reread removes and inserts: each rejects
        // There is no wait before this check: the dialog has to be closed by the time change()
        // returns.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->autoEq(), nullptr);
        EXPECT_EQ(written(autoEq), before);
        autoEq = use(BeamAndJov); // the models were reread
    }
}

TEST_F(AutoEqDialogTest, ASubsystemDeletedWhileShownClosesTheDialog)
{
    use(BeamAndJov);
    auto *autoEqs = manager().part<Qel::AutoEqsModel>();
    Qel::AutoEqObject *spare = autoEqs->autoEqObject(autoEqs->rowById(subsystemIds.at(BeamOnly)));
    ASSERT_TRUE(spare && spare->isRemovable());
    // Read while the subsystem still exists, because written() asks it for its output number.
    const auto before = written(spare);
    dialog->showForAutoEq(spare);
    fillScratch();
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    spare->remove();
    // Unlike the routing and device changes, the removal is given time to reach the dialog through
    // the event loop.
    EXPECT_TRUE(waitFor([&] { return !dialog->isVisible(); }));
    EXPECT_GE(rejected.size(), 1);
    EXPECT_EQ(dialog->autoEq(), nullptr);
    // The removed subsystem can no longer be passed to written(), so one that remains stands in
    // for it.
    Qel::AutoEqObject *other = autoEqs->autoEqObject(autoEqs->rowById(subsystemIds.at(BeamAndJov)));
    ASSERT_TRUE(other);
    // Only the two amplifier inputs are compared; the third element would set one subsystem's
    // matrix output against another's.
    EXPECT_EQ(written(other).mid(0, 2), before.mid(0, 2));
}

} // namespace
