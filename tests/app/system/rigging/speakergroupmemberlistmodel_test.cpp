// The member list of a speaker group: names, rebuilt on membership changes, emptied on none, and no
// link state for members without a physical device.

#include "app/system/rigging/speakergroupmemberlistmodel.h"

#include "support/audiencefixture.h"

#include "qel/scenario/speakergroupobject.h"
#include "support/persistentobjectaccess.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>

namespace {

// Follows one list model through the life of a group: empty without a group, one row after
// setObject(), two when a member joins, and empty again after null. The rows come from the group's
// own membership signals, so the test never asks the model to refresh.
class MemberListTest : public AudienceTest
{
};

TEST_F(MemberListTest, MembersFollowTheGroup)
{
    Qel::LoudspeakerSystemObject *a = placedSystem(QStringLiteral("acme.rig.single"), {0, 0, 0});
    Qel::writeText(*a, QStringLiteral("name"), QStringLiteral("Left"));
    Qel::LoudspeakerSystemObject *b = placedSystem(QStringLiteral("acme.rig.single"), {0, 4, 0});
    Qel::writeText(*b, QStringLiteral("name"), QStringLiteral("Right"));
    auto *group = qobject_cast<Qel::SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
    ASSERT_TRUE(group && group->addMember(a));

    SpeakerGroupMemberListModel model(nullptr);
    // Attached before the first setObject(), so each rebuild is checked for model consistency; in
    // Fatal mode a violation aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setObject(group);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("Left"));
    EXPECT_TRUE(model.index(0).data(Qt::BackgroundRole).canConvert<QBrush>());
    // An invalid variant, rather than some default state, is what tells a view that there is no
    // link state to draw. The tooltip behaves the same way.
    EXPECT_FALSE(model.index(0).data(SpeakerGroupMemberListModel::SyncStateRole).isValid());
    EXPECT_FALSE(model.index(0).data(Qt::ToolTipRole).isValid());

    ASSERT_TRUE(group->addMember(b));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("Right"));
    model.setObject(group);
    // One reset comes from the first setObject() and one from adding b. Setting the same group
    // again must not add a third.
    EXPECT_EQ(resets.count(), 2);

    model.setObject(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
