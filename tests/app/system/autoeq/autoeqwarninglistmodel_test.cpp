// The warning list of a subsystem: rebuilt on "calc.warnings" only, empty without a live subsystem.

#include "app/system/autoeq/autoeqwarninglistmodel.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/autoeq/autoeqsmodel.h"

#include "../editors/subsystemscenario.h"
#include "support/app/apptest.h"
#include "support/waitfor.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

// One list model is pointed at two subsystems in turn, and its modelReset signals are counted to
// show which changes make it rebuild. The change signals are emitted by hand, so the counts depend
// on the key and the sender, not on whether the warnings differ.
class AutoEqWarningListModelTest : public AppTest
{
protected:
    void TearDown() override
    {
        // Pending changes are saved while the manager still exists, and the manager goes before
        // the application fixture is torn down.
        manager->forceSaveAllPendingChanges();
        manager.reset();
        AppTest::TearDown();
    }
    Qel::ScenarioDbManager::Ptr manager = makeScenarioWithSubsystems();
};

TEST_F(AutoEqWarningListModelTest, FollowsTheWarningsKeyOfTheLiveSubsystem)
{
    auto *autoEqs = manager->part<Qel::AutoEqsModel>();
    // Adds the second subsystem, at row 1; that is why the count falls to 1 after the removal
    // below.
    ASSERT_GE(autoEqs->addDefaultEq(), 0);
    Qel::AutoEqObject *first = autoEqs->autoEqObject(0);
    Qel::AutoEqObject *second = autoEqs->autoEqObject(1);
    AutoEqWarningListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.setAutoEq(first);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), int(first->warnings().size()));
    emit first->somethingChanged(QStringLiteral("calc.warnings"));
    EXPECT_EQ(resets.count(), 2);
    emit first->somethingChanged(QStringLiteral("name"));
    EXPECT_EQ(resets.count(), 2);

    // The previous subsystem no longer reaches the model.
    model.setAutoEq(second);
    EXPECT_EQ(resets.count(), 3);
    emit first->somethingChanged(QStringLiteral("calc.warnings"));
    EXPECT_EQ(resets.count(), 3);

    second->remove();
    ASSERT_TRUE(waitFor([&] { return autoEqs->rowCount() == 1; }));
    // Called with the model's subsystem already removed: the list must come out empty.
    model.updateWarnings();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
