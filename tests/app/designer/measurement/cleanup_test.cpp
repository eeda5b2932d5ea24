// The clean-up of unused measurements, counted in the working database.

#include "../document/documentfixture.h"

#include "app/designer/measurement/measurementcleanupdialog.h"
#include "app/designer/widgets/palette.h"
#include "qel/project/measurementlistmodel.h"
#include "zan/preset/treetags.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Runs the clean-up dialog modally on a real working database and checks what is left, both by
// counting table rows over a connection opened for the purpose and by asking the list model. A
// test adds measurements through the model, may mark one as used by writing its id into the
// working preset, and then gives run() an action that presses a button while exec() blocks. Ids,
// not row numbers, tie the preset, the model and the table together, since rows move when a
// measurement is removed. Counts are compared with one taken before the dialog, because the
// cleared project may hold rows of its own.
class CleanUpTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        manager->project()->clearProject();
        manager->working()->setWorkingPresetAddr({nullptr, 0}); // the project's first row, which the search reads
    }
    void useMeasurement(int id)
    {
        // Output 0 refers to its measurement by id, so writing the id here is what makes the
        // measurement count as used. The value is read back because a write that did not take
        // would leave the measurement unused and make the test fail in a misleading place.
        const Zan::TIAddr address{Zan::DeviceTag, Zan::OutputTag, 0, Zan::MeasurementIdTag};
        working()->writeValue(address, id, false);
        ASSERT_EQ(working()->readValue(address).toInt(), id);
    }
    int addMeasurement(const QString &name)
    {
        Qel::MeasurementListModel *model = manager->measurementListModel();
        // Nine equal bins, matching the nine given in the sampling data. The curve's content plays
        // no part in these tests.
        const int row = model->addMeasurement(name, {QVector<std::complex<float>>(9, {0.5f, 0.0f}), Zan::SamplingMetaData(48000, 9)});
        EXPECT_GE(row, 0);
        // Column 0 of the new row holds the id, which stays valid when other rows go.
        return model->index(row, 0).data().toInt();
    }
    int storedMeasurements()
    {
        SqlTestConnection connection(workingDbFile());
        QSqlQuery query(connection.db());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM measurements")));
        // A query without a result gives -1, which cannot be mistaken for an empty table.
        return query.next() ? query.value(0).toInt() : -1;
    }
    // Runs the dialog; the action sees it once the search has answered (after the write-back of the
    // working preset, while the dialog is open).
    int run(MeasurementCleanUpDialog &dialog, const std::function<void()> &action)
    {
        // The timer is started before exec() but fires inside the dialog's event loop, which is
        // how code gets to run while exec() blocks. If the wait times out, the action still runs,
        // so its click can close the dialog and the test fails instead of hanging.
        QTimer::singleShot(0, &dialog, [&dialog, action] {
            EXPECT_TRUE(waitFor(
                [&] { return dialog.listView()->model()->rowCount() > 0 || dialog.listView()->isHidden(); }, 20000));
            action();
        });
        return dialog.exec();
    }
    static QPushButton *button(MeasurementCleanUpDialog &dialog, QDialogButtonBox::StandardButton which)
    {
        // Gives null when the box has no such button, which the all-used case checks for.
        return dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(which);
    }
};

TEST_F(CleanUpTest, RemovesOnlyTheSelectedUnusedOnes)
{
    const int used = addMeasurement(QStringLiteral("Used"));
    useMeasurement(used);
    const int a = addMeasurement(QStringLiteral("A"));
    addMeasurement(QStringLiteral("B"));
    const int c = addMeasurement(QStringLiteral("C"));
    const int before = storedMeasurements();

    MeasurementCleanUpDialog dialog(manager.get());
    QStringList offered;
    // The action captures locals by reference, which works because run() returns after the dialog
    // has closed.
    const int result = run(dialog, [&] {
        QAbstractItemModel *names = dialog.listView()->model();
        for (int r = 0; r < names->rowCount(); ++r)
            offered << names->index(r, 0).data().toString();
        EXPECT_EQ(button(dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("Remove Selected Measurements"));
        EXPECT_EQ(dialog.listView()->selectionModel()->selectedRows().size(), 3) << "all offered selected";
        // Row 1 is B, so A and C stay selected and the count has to fall by two.
        dialog.listView()->selectionModel()->select(names->index(1, 0), QItemSelectionModel::Deselect);
        button(dialog, QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}))
        << "neither the used one nor the flat row 0";
    EXPECT_EQ(storedMeasurements(), before - 2);
    Qel::MeasurementListModel *model = manager->measurementListModel();
    EXPECT_EQ(model->rowById(a), -1);
    EXPECT_EQ(model->rowById(c), -1);
    EXPECT_GE(model->rowById(used), 0);
    // With A and C gone, B is the last row. Its name is looked up through the id in column 0.
    EXPECT_EQ(model->nameById(model->index(model->rowCount() - 1, 0).data().toInt()), QStringLiteral("B"));
}

TEST_F(CleanUpTest, CancelRemovesNothingAndAllUsedSaysSo)
{
    addMeasurement(QStringLiteral("A"));
    const int before = storedMeasurements();
    {
        MeasurementCleanUpDialog dialog(manager.get());
        EXPECT_EQ(run(dialog, [&] { button(dialog, QDialogButtonBox::Cancel)->click(); }), QDialog::Rejected);
        EXPECT_EQ(storedMeasurements(), before);
    }
    Qel::MeasurementListModel *model = manager->measurementListModel();
    // The last row is the A added above. Once output 0 refers to it, nothing unused is left to
    // offer.
    useMeasurement(model->index(model->rowCount() - 1, 0).data().toInt());
    MeasurementCleanUpDialog dialog(manager.get());
    EXPECT_EQ(run(dialog, [&] {
                  EXPECT_TRUE(dialog.listView()->isHidden());
                  EXPECT_EQ(button(dialog, QDialogButtonBox::Cancel), nullptr) << "OK only";
                  EXPECT_NE(dialog.findChild<QLabel *>()->text().indexOf(QStringLiteral("There are no unused measurements")), -1);
                  button(dialog, QDialogButtonBox::Ok)->click();
              }),
              QDialog::Accepted);
    EXPECT_EQ(storedMeasurements(), before) << "the working preset's latest edit counts";
}

// A removal that fails does not stop the others, and one box names what stayed.
TEST_F(CleanUpTest, AFailedRemovalIsNamedInOneBox)
{
    const int stuck = addMeasurement(QStringLiteral("Stuck"));
    addMeasurement(QStringLiteral("Loose"));
    const int before = storedMeasurements();
    // A temporary trigger acts only on the connection that made it, so it goes on the fixture's
    // own database connection and not on one opened as in storedMeasurements(). It aborts the
    // DELETE of this one id and lets the other through.
    QSqlQuery query(db->database());
    ASSERT_TRUE(query.exec(QStringLiteral("CREATE TEMP TRIGGER keep_stuck BEFORE DELETE ON main.measurements "
                                          "WHEN old.id = %1 BEGIN SELECT RAISE(ABORT, 'locked'); END")
                               .arg(stuck)))
        << query.lastError().text().toStdString();
    // The answer is queued first because the warning appears while exec() is still running.
    prompter.answer(QStringLiteral("OK"));
    MeasurementCleanUpDialog dialog(manager.get());
    EXPECT_EQ(run(dialog, [&] { button(dialog, QDialogButtonBox::Ok)->click(); }), QDialog::Accepted);
    EXPECT_EQ(storedMeasurements(), before - 1);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.at(0).icon, Prompter::Icon::Warning);
    EXPECT_EQ(prompter.shown.at(0).text, QStringLiteral("These measurements could not be removed:\nStuck"));
}

TEST(MeasurementCleanUpDialog, BusyStyleIsThePalettes)
{
    EXPECT_EQ(MeasurementCleanUpDialog::busyStyleSheet(), Palette::BusyAnimationStyleSheet);
}

} // namespace
