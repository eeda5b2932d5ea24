// The auto-EQ subsystems model: new subsystems and their virtual-matrix outputs, removal with its
// output, links to removed listener objects, and failures that must leave rows and outputs aligned.

#include "autoeqfixture.h"

#include "qel/listeners/listenerobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/stylehooks.h"
#include "support/logcapture.h"
#include "zan/preset/dpreset.h"
#include "support/persistentobjectaccess.h"
#include "zan/preset/treetags.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>

namespace {

using Qel::AutoEqObject;

// Drives the subsystems model through additions, removals and provoked failures, and checks that
// three views stay in step: the model's rows, the auto_eq table and the outputs of the
// virtual-matrix preset. Row i belongs to output i, so a removal has to take out the output at the
// same index and move the later ones down. Counts alone can't show which output went, so the
// removal tests first give the outputs distinguishable marks and read them back afterwards.
// Failures come from the database side through temporary triggers or a dangling foreign key, and
// from the preset side through a changed output count.
class AutoEqsModelTest : public AutoEqScenarioTest
{
protected:
    // Marks each output by its count of EQ children: output i of the rows given gets marks[i].
    void markOutputs(const QVector<int> &marks)
    {
        presets->performOperationOnVmPreset([&](Zan::DPreset *preset) {
            for (int i = 0; i < marks.size(); ++i)
                preset->setNChildren(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, i}, Zan::EqTag, marks[i]);
        });
    }
    QVector<int> outputMarks() const
    {
        QVector<int> marks;
        for (int i = 0; i < vmOutputs(); ++i)
            marks << presets->virtualMatrixPreset()->nChildren(Zan::TIAddr{Zan::DeviceTag, Zan::OutputTag, i}, Zan::EqTag);
        return marks;
    }
    void expectAligned()
    {
        // The row count is the reference for both other counts, so a mismatch shows which side
        // drifted. Equal counts don't prove that the right output was removed; that needs the
        // marks.
        EXPECT_EQ(vmOutputs(), model->rowCount());
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM auto_eq;")).toInt(), model->rowCount());
        EXPECT_TRUE(presets->validateVMPreset());
    }
};

TEST_F(AutoEqsModelTest, ANewScenarioHasTheMainSystemWithOneOutput)
{
    // The tester runs its checks on construction and again when the model signals a change; in
    // this mode it reports broken model rules as warnings.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->autoEqObject(0)->vmOutNumber(), 0);
    // One past the end and -1 both give null, so callers can pass an unchecked row and test the
    // result.
    EXPECT_EQ(model->autoEqObject(1), nullptr);
    EXPECT_EQ(model->autoEqObject(-1), nullptr);
    EXPECT_EQ(model->columnCount(), 12);
    expectAligned();
    // The preset store asks this model about the subsystems once it is registered.
    EXPECT_EQ(presets->subsystems()->count(), 1);
}

TEST_F(AutoEqsModelTest, AFourthSubsystemGetsTheDefaultsAndAFourthOutput)
{
    ASSERT_GE(model->addDefaultEq(), 0);
    ASSERT_GE(model->addDefaultEq(), 0);
    ASSERT_EQ(model->rowCount(), 3);
    const int id = model->addDefaultEq();
    ASSERT_GE(id, 0);
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->autoEqObject(3)->myId(), id);
    EXPECT_EQ(model->autoEqObject(3)->vmOutNumber(), 3);
    // quote() turns a missing listener link into the text NULL, which an empty string could not be
    // mistaken for. The expected colour is read from the style hooks, so the test follows the
    // palette.
    EXPECT_EQ(sql(QStringLiteral("SELECT name, quote(listener_object_id), low_cut_off_filter_char, low_cut_off_freq, "
                                 "low_cut_off_order, high_cut_off_filter_char, high_cut_off_freq, high_cut_off_order, "
                                 "slope_db_octave, log_smooth_bw_oct_fraction, max_boost_db, colour FROM auto_eq WHERE id=%1;")
                      .arg(id)),
              QStringLiteral("My Subsystem|NULL|2|100.0|4|2|20000.0|4|0.0|10.0|20.0|%1")
                  .arg(Qel::styleHooks().primaryCurveColour().name()));
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM auto_eq_biquad WHERE auto_eq_id=%1;").arg(id)), QStringLiteral("0"));
    EXPECT_EQ(presets->subsystems()->name(3), QStringLiteral("My Subsystem"));
    expectAligned();
}

TEST_F(AutoEqsModelTest, ASubsystemForAListenerObjectIsNamedAndColouredAfterIt)
{
    exec(QStringLiteral("INSERT INTO listener_object (id, name, object_type, dir_phi, pos_x, pos_y, pos_z, colour) "
                        "VALUES (7, 'Balcony', 0, 0, 1, 2, 1.6, '#336699');"));
    exec(QStringLiteral("INSERT INTO listener_object_geometry (listener_object_id, vertex_no, pos_x, pos_y, pos_z) "
                        "VALUES (7, 0, 0, 0, 0);"));
    // The rows were written straight to the database, so the listeners model has to reload before
    // id 7 can be found.
    listeners->reload();
    const Qel::ListenerObject *balcony = listeners->listenerObject(listeners->rowById(7));
    ASSERT_NE(balcony, nullptr);
    const int id = model->addEqForListenerObject(balcony);
    ASSERT_GE(id, 0);
    EXPECT_EQ(sql(QStringLiteral("SELECT name, listener_object_id, colour FROM auto_eq WHERE id=%1;").arg(id)),
              QStringLiteral("Subsystem for Balcony|7|%1").arg(Qel::styleHooks().eqCurveColourForListener(QColor("#336699")).name()));
    EXPECT_EQ(model->autoEqObject(model->rowById(id))->listenerObject(), balcony);
    expectAligned();
}

TEST_F(AutoEqsModelTest, ARefusedInsertChangesNothing)
{
    // RAISE(ABORT) makes SQLite undo the INSERT and report an error, so the failure comes at the
    // statement itself and not at the commit.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse_subsystems BEFORE INSERT ON auto_eq BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    LogCapture log;
    EXPECT_EQ(model->addDefaultEq(), -1);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(vmOutputs(), 1);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Add op failed:"})) << log.text().toStdString();
    exec(QStringLiteral("DROP TRIGGER refuse_subsystems;"));
    expectAligned();
}

// The commit fails after the output count was raised: the matrix is brought back to the rows.
TEST_F(AutoEqsModelTest, AFailedCommitLeavesTheOutputsAsTheRows)
{
    // Deferring moves the foreign key check from the INSERT to the COMMIT. Without it, listener id
    // 999, which has no row, could be refused at the INSERT, and the late failure would go
    // untested.
    exec(QStringLiteral("PRAGMA defer_foreign_keys=ON;"));
    LogCapture log;
    EXPECT_EQ(model->addEqInternal(QStringLiteral("Ghost"), 999, Qt::red), -1);
    exec(QStringLiteral("PRAGMA defer_foreign_keys=OFF;"));
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(vmOutputs(), 1);
    // SQLite keeps a transaction open when its COMMIT is refused over a foreign key, so the table
    // count matches here only if the insert was rolled back.
    expectAligned();
}

TEST_F(AutoEqsModelTest, RemovingRowZeroOfThreeRemovesItsOutputAndTheOthersMoveDown)
{
    model->addDefaultEq();
    model->addDefaultEq();
    ASSERT_EQ(model->rowCount(), 3);
    // Distinct marks identify the outputs: removing output 0 leaves {2, 3}, while wrongly dropping
    // the last would leave {1, 2} with the same count.
    markOutputs({1, 2, 3});
    // Ids are taken before the removal because rows shift and ids don't: the third subsystem goes
    // from row 2 to row 1, and its output number follows.
    const int second = model->autoEqObject(1)->myId();
    const int third = model->autoEqObject(2)->myId();
    model->autoEqObject(0)->remove();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(outputMarks(), (QVector<int>{2, 3}));
    EXPECT_EQ(model->autoEqObject(0)->myId(), second);
    EXPECT_EQ(model->autoEqObject(1)->myId(), third);
    EXPECT_EQ(model->autoEqObject(1)->vmOutNumber(), 1);
    expectAligned();

    // The middle one of three.
    model->addDefaultEq();
    // The survivors still carry 2 and 3, so all three are marked afresh; removing index 1 must
    // then leave {1, 3}.
    markOutputs({1, 2, 3});
    model->autoEqObject(1)->remove();
    EXPECT_EQ(outputMarks(), (QVector<int>{1, 3}));
    expectAligned();
}

// A failure in the removal leaves rows and outputs as they were, whichever step fails.
TEST_F(AutoEqsModelTest, AFailedRemovalLeavesRowsAndOutputsAligned)
{
    model->addDefaultEq();
    model->addDefaultEq();
    markOutputs({1, 2, 3});
    {
        // The output goes missing behind the model's back: the removal throws before anything changes.
        presets->performOperationOnVmPreset(
            [](Zan::DPreset *preset) { preset->setNChildren(Zan::TIAddr{Zan::DeviceTag}, Zan::OutputTag, 2); });
        // Row 2 needs output 2, but only outputs 0 and 1 are left.
        EXPECT_ANY_THROW(model->autoEqObject(2)->remove());
        EXPECT_EQ(model->rowCount(), 3);
        EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM auto_eq;")), QStringLiteral("3"));
        // Brings the output count back to the three rows. The marks are then set again so that the
        // next block starts from a known state.
        presets->restoreConsistencyWithSubsystems();
        markOutputs({1, 2, 3});
    }
    {
        exec(QStringLiteral("CREATE TEMP TRIGGER keep_subsystems BEFORE DELETE ON auto_eq BEGIN SELECT RAISE(ABORT, 'kept'); END;"));
        LogCapture log;
        // Unlike the missing output above, a refused DELETE is not expected to throw; the outcome
        // is read from the rows and outputs.
        model->autoEqObject(0)->remove();
        exec(QStringLiteral("DROP TRIGGER keep_subsystems;"));
        EXPECT_EQ(model->rowCount(), 3);
        // Output 0 must still hold its own mark: a blank replacement would restore the count but
        // not the contents.
        EXPECT_EQ(outputMarks(), (QVector<int>{1, 2, 3}));
        expectAligned();
    }
}

TEST_F(AutoEqsModelTest, TheOnlySubsystemIsNotRemovable)
{
    EXPECT_FALSE(model->autoEqObject(0)->isRemovable());
    model->addDefaultEq();
    // Removability depends on how many subsystems there are, not on the row: row 0 becomes
    // removable as soon as a second one exists.
    EXPECT_TRUE(model->autoEqObject(0)->isRemovable());
    EXPECT_TRUE(model->autoEqObject(1)->isRemovable());
}

TEST_F(AutoEqsModelTest, ARemovedListenerObjectIsLetGoOf)
{
    const int used = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position);
    const int unused = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position);
    const int id = model->addEqForListenerObject(listeners->listenerObject(listeners->rowById(used)));
    AutoEqObject *subsystem = model->autoEqObject(model->rowById(id));
    ASSERT_NE(subsystem->listenerObject(), nullptr);

    QSignalSpy changed(subsystem, &Qel::AbstractPersistentObject::somethingChanged);
    Qel::ListenerObject *other = listeners->listenerObject(listeners->rowById(unused));
    model->informListenerObjRemoved(other);
    // No subsystem links to this object, so hearing of its removal must not signal a change.
    EXPECT_EQ(changed.count(), 0);

    // The pointer is fetched first, and the rows are then deleted by SQL without going through the
    // listeners model, so the notification below is made by hand.
    Qel::ListenerObject *gone = listeners->listenerObject(listeners->rowById(used));
    exec(QStringLiteral("DELETE FROM listener_object_geometry WHERE listener_object_id=%1;").arg(used));
    exec(QStringLiteral("DELETE FROM listener_object WHERE id=%1;").arg(used));
    model->informListenerObjRemoved(gone);
    EXPECT_TRUE(Qel::readText(*model->autoEqObject(model->rowById(id)), QStringLiteral("listener_object_id")).isNull());
}

} // namespace
