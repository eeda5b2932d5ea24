// Syncing a key over a speaker group of two line arrays: the member table, the dialog writing the
// chosen member's value to every member, and the stack that shows an editor or the sync button.

#include "app/system/kit/widgetmodelconnector.h"
#include "app/system/rigging/speakergroupsyncparamdialog.h"
#include "app/system/rigging/speakergroupsyncparammodel.h"
#include "app/system/rigging/syncstack.h"

#include "support/audiencefixture.h"

#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/speakergroupobject.h"
#include "qel/speakers/riggingsummary.h"
#include "support/persistentobjectaccess.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

namespace {

// Covers a sync from end to end: the table model lists each member's value for a key, the dialog
// writes the selected member's value to the whole group, and the sync stack switches between
// editor and button. What ties them together is the group's value for the key, which is valid only
// while the members agree. The dialogs are never executed modally here; the tests select rows and
// click or call accept() and reject() directly.
const QString Line = QStringLiteral("acme.rig.line");
// The group key a sync of the members' height writes.
const Qel::FieldKey<double> Height = Qel::reportedMemberKey(Qel::LsField::PosZ);

// The members start with equal height and rigging. They are named so that the rows can be told
// apart: Left is a in row 0, Right is b in row 1.
class GroupSyncTest : public AudienceTest
{
protected:
    void SetUp() override
    {
        AudienceTest::SetUp();
        a = placedSystem(Line, {0, 0, 6});
        Qel::writeText(*a, QStringLiteral("name"), QStringLiteral("Left"));
        b = placedSystem(Line, {0, 8, 6});
        Qel::writeText(*b, QStringLiteral("name"), QStringLiteral("Right"));
        group = qobject_cast<Qel::SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
        ASSERT_TRUE(group && group->addMember(a) && group->addMember(b));
    }

    static QPushButton *ok(const SpeakerGroupSyncParamDialog &dialog)
    {
        return dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    }

    static QTableView *table(const SpeakerGroupSyncParamDialog &dialog)
    {
        return dialog.findChild<QTableView *>(QStringLiteral("deviceTable"));
    }

    Qel::LoudspeakerSystemObject *a = nullptr;
    Qel::LoudspeakerSystemObject *b = nullptr;
    Qel::SpeakerGroupObject *group = nullptr;
};

TEST_F(GroupSyncTest, MemberTableOfTheHeight)
{
    // 7.25 has an exact binary form, so the comparison below holds even after the value has been
    // stored as a float.
    Qel::writeText(*b, QStringLiteral("ls.pos_z"), 7.25);
    SpeakerGroupSyncParamModel model(group, Height);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Left"));
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("Right"));
    EXPECT_EQ(model.index(1, 1).data().toString(), group->displayValueForSpeaker(b, Height));
    EXPECT_TRUE(model.index(1, 1).data().toString().contains(QStringLiteral("7.25")));
    // Column 0 shows the name but carries the member's raw value under UserRole, while column 1
    // has only the formatted text checked above.
    EXPECT_DOUBLE_EQ(model.index(1, 0).data(Qt::UserRole).toDouble(), 7.25);
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(model.index(0, 0).data(Qt::TextAlignmentRole).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Device"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), group->displayName(Height));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(model.flags(model.index(0, 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    // A rigging is described in text, so its column is aligned left where the numeric height was
    // aligned right.
    SpeakerGroupSyncParamModel rigging(group, Qel::CalcField::Rigging);
    EXPECT_EQ(rigging.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));

    // A new member rebuilds the rows.
    Qel::LoudspeakerSystemObject *c = placedSystem(Line, {0, 16, 6});
    // The model is not touched: it has to notice the new member through the group and grow from 2
    // to 3 rows.
    ASSERT_TRUE(group->addMember(c));
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(GroupSyncTest, EditorWhileTheMembersAgreeSyncButtonWhileTheyDiffer)
{
    QWidget tab;
    auto *stack = new QStackedWidget(&tab);
    auto *valuePage = new QWidget(stack);
    auto *syncPage = new QWidget(stack);
    // The first page added becomes the current one, so only the later switch to syncPage and back
    // proves that the stack is driven by the group.
    stack->addWidget(valuePage);
    stack->addWidget(syncPage);
    auto *box = new QDoubleSpinBox(valuePage);
    // A spin box clamps to its range and rounds to its decimals, so both are set before the
    // connector writes a value into it.
    box->setRange(-100, 100);
    box->setDecimals(2);
    WidgetModelConnector connector(&tab);
    connectSyncStack(&connector, Qel::reportedMemberKey(Qel::LsField::PosZ), box, stack, valuePage, syncPage);
    // The connector is given its object first; updateUi() then fills the box and picks the page
    // from it.
    connector.setObject(group);
    connector.updateUi();
    ASSERT_TRUE(group->variant(Height).isValid());
    EXPECT_EQ(stack->currentWidget(), valuePage);
    EXPECT_DOUBLE_EQ(box->value(), 6.0);

    // The editor writes every member.
    box->setValue(5.5);
    EXPECT_DOUBLE_EQ(a->pos().z, 5.5f);
    EXPECT_DOUBLE_EQ(b->pos().z, 5.5f);

    Qel::writeText(*b, QStringLiteral("ls.pos_z"), 9.0);
    // With heights 5.5 and 9 there is no common value, and the invalid variant is what turns the
    // stack to the sync page.
    EXPECT_FALSE(group->variant(Height).isValid());
    EXPECT_EQ(stack->currentWidget(), syncPage);

    // Syncing from the second member writes its height to both and brings the editor back.
    SpeakerGroupSyncParamDialog dialog(group, Height, &tab);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sync %1 in Speaker Group...").arg(group->displayName(Height)));
    EXPECT_EQ(ok(dialog)->text(), QStringLiteral("Sync %1 in Group").arg(group->displayName(Height)));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(),
              QStringLiteral("Select one speaker from which parameter are synced to the others..."));
    // No row is selected when the dialog opens, so there is no source to copy from and Ok stays
    // disabled.
    EXPECT_FALSE(ok(dialog)->isEnabled());
    table(dialog)->selectRow(1);
    EXPECT_TRUE(ok(dialog)->isEnabled());
    // Ok accepts the dialog, which writes b's 9.0 through the group. Both members then agree, so
    // the stack returns to the editor and the box shows 9.
    ok(dialog)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(a->pos().z, 9.0f);
    EXPECT_DOUBLE_EQ(b->pos().z, 9.0f);
    EXPECT_EQ(stack->currentWidget(), valuePage);
    EXPECT_DOUBLE_EQ(box->value(), 9.0);
}

TEST_F(GroupSyncTest, RiggingSyncedFromOneMember)
{
    // The component count is written before the angle, because the component at index 3 must exist
    // when its angle is set.
    Qel::writeText(*b, QStringLiteral("calc.n_components_wo_baseframe"), 5);
    Qel::writeText(*b->component(3), QStringLiteral("mount_angle"), 4.0);
    // Makes sure the riggings really differ beforehand; otherwise the comparisons after the sync
    // would prove nothing.
    ASSERT_FALSE(Qel::readText(*group, QStringLiteral("calc.rigging")).isValid());
    SpeakerGroupSyncParamDialog dialog(group, Qel::CalcField::Rigging);
    table(dialog)->selectRow(1);
    ok(dialog)->click();
    EXPECT_EQ(a->nComponents(), b->nComponents());
    EXPECT_EQ(a->riggingSummary(), b->riggingSummary());
    // The sync has to carry the angles of single components as well as their number.
    EXPECT_EQ(a->component(3)->mountAngle(), 4.0);
    EXPECT_TRUE(Qel::readText(*group, QStringLiteral("calc.rigging")).isValid());
}

TEST_F(GroupSyncTest, RebuiltRowsDisableOkAndCancelWritesNothing)
{
    Qel::writeText(*b, QStringLiteral("ls.pos_z"), 9.0);
    SpeakerGroupSyncParamDialog dialog(group, Height);
    // Row 0 is a with height 6. Were this selection to survive the rebuild, accepting would write
    // 6 over b's 9.
    table(dialog)->selectRow(0);
    ASSERT_TRUE(ok(dialog)->isEnabled());
    Qel::LoudspeakerSystemObject *c = placedSystem(Line, {0, 16, 3});
    // Adding c rebuilds the rows and with them drops the selection, so Ok has to go back to
    // disabled.
    ASSERT_TRUE(group->addMember(c));
    EXPECT_EQ(table(dialog)->model()->rowCount(), 3);
    EXPECT_FALSE(ok(dialog)->isEnabled());
    // Called directly, which bypasses the disabled button: without a selected row, accepting must
    // write nothing.
    dialog.accept();
    EXPECT_DOUBLE_EQ(a->pos().z, 6.0f);
    // A row is selected again so that reject() has something it could write. b staying at 9 and c
    // at 3, not 6, shows that neither path wrote.
    table(dialog)->selectRow(0);
    dialog.reject();
    EXPECT_DOUBLE_EQ(b->pos().z, 9.0f);
    EXPECT_DOUBLE_EQ(c->pos().z, 3.0f);
}

} // namespace
