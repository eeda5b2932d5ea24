// The speaker tab of a group of line arrays: the rigging editor bound to the group while the members
// agree, sync buttons while they differ, the stereo pair, and a pair standing on one point.

#include "app/system/rigging/deviceactionmanager.h"
#include "app/system/rigging/riggingsubeditor.h"
#include "app/system/rigging/speakergroupeditorspeaker.h"
#include "app/system/rigging/speakergroupsyncparamdialog.h"

#include "support/app/modaldriver.h"
#include "support/audiencefixture.h"

#include "qel/scenario/speakergroupobject.h"
#include "support/persistentobjectaccess.h"
#include "zan/common/vector3d.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

#include <cmath>

namespace {

// Exercises the speaker tab with two line arrays, moving values both ways: edits in the tab's
// boxes are checked on the members, and writes to the members are checked on the tab's stacks.
// Each stack has an editor page for agreeing members and a sync page for differing ones, and the
// stereo stack is visible only for a suitable pair. Sync buttons for height and rigging open a
// modal dialog, which a driver installed beforehand answers. The tab depends on a
// DeviceActionManager, which is created before it and destroyed after it.
const QString Line = QStringLiteral("acme.rig.line");

// The members stand at y 0 and y 8, both at height 6, which makes them a stereo pair as well as an
// agreeing group.
class SpeakerTabTest : public AudienceTest
{
protected:
    void SetUp() override
    {
        AudienceTest::SetUp();
        a = placedSystem(Line, {0, 0, 6});
        b = placedSystem(Line, {0, 8, 6});
        group = qobject_cast<Qel::SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
        ASSERT_TRUE(group && group->addMember(a) && group->addMember(b));
        actions = std::make_unique<DeviceActionManager>(manager.get(), &window);
        tab = new SpeakerGroupEditorSpeaker(actions.get(), manager.get(), &window);
    }

    void TearDown() override
    {
        // Deleted by hand, although the window is its parent, because it holds the raw pointer to
        // actions and has to go first. The deletion also removes it from the window's children.
        delete tab;
        actions.reset();
        AudienceTest::TearDown();
    }

    QStackedWidget *stack(const char *name) const { return tab->findChild<QStackedWidget *>(QString::fromLatin1(name)); }
    QString page(const char *name) const { return stack(name)->currentWidget()->objectName(); }
    QDoubleSpinBox *box(const char *name) const { return tab->findChild<QDoubleSpinBox *>(QString::fromLatin1(name)); }

    QWidget window;
    std::unique_ptr<DeviceActionManager> actions;
    SpeakerGroupEditorSpeaker *tab = nullptr;
    Qel::LoudspeakerSystemObject *a = nullptr;
    Qel::LoudspeakerSystemObject *b = nullptr;
    Qel::SpeakerGroupObject *group = nullptr;
};

TEST_F(SpeakerTabTest, AgreeingMembersShowTheEditors)
{
    tab->setObject(group);
    window.show();
    EXPECT_TRUE(tab->isEnabled());
    // The rigging editor is itself the page of this stack, so the page name is the editor's object
    // name.
    EXPECT_EQ(page("riggingStack"), QStringLiteral("riggingSubEditor"));
    auto *rigging = tab->findChild<RiggingSubEditor *>();
    ASSERT_NE(rigging, nullptr);
    EXPECT_EQ(rigging->object(), group);
    EXPECT_EQ(page("zStack"), QStringLiteral("editorZPage"));
    EXPECT_DOUBLE_EQ(box("zBox")->value(), 6.0);
    EXPECT_TRUE(stack("stereoStack")->isVisible());
    EXPECT_EQ(page("stereoStack"), QStringLiteral("pageStereoEditor"));
    // Derived from y 0 and y 8: the distance is 8 - 0 = 8 and the middle (0 + 8) / 2 = 4.
    EXPECT_DOUBLE_EQ(box("dBox")->value(), 8.0);
    EXPECT_DOUBLE_EQ(box("yMidBox")->value(), 4.0);

    // Editing the height writes both members.
    box("zBox")->setValue(7.5);
    EXPECT_FLOAT_EQ(a->pos().z, 7.5f);
    EXPECT_FLOAT_EQ(b->pos().z, 7.5f);

    // Without members the tab is disabled.
    tab->setObject(nullptr);
    EXPECT_FALSE(tab->isEnabled());
}

// The group's boxes take the range of the member's field the group reports, as the editor of one system
// shows it: the height, and the components' gains and the base element's tilt in the rigging editor.
TEST_F(SpeakerTabTest, TheGroupsBoxesHaveTheRangesOfTheMembersFields)
{
    tab->setObject(group);
    EXPECT_DOUBLE_EQ(box("zBox")->minimum(), -100.0);
    EXPECT_DOUBLE_EQ(box("zBox")->maximum(), 100.0);
    auto *rigging = tab->findChild<RiggingSubEditor *>();
    ASSERT_NE(rigging, nullptr);
    // The boxes are told apart by their unit suffix, so each entry covers all editable boxes of
    // that unit in the rigging editor.
    const struct
    {
        QString suffix;
        double minimum, maximum;
    } ranges[] = {{QStringLiteral(" dB"), -200.0, 20.0}, {QStringLiteral("°"), -90.0, 90.0}};
    for (const auto &r : ranges) {
        SCOPED_TRACE(r.suffix.toStdString());
        int found = 0;
        // This b is a spin box and hides the fixture's member of the same name inside the loop.
        for (const QDoubleSpinBox *b : rigging->findChildren<QDoubleSpinBox *>()) {
            // Read-only boxes only display a value, so their range is not compared.
            if (b->isReadOnly() || b->suffix() != r.suffix)
                continue;
            ++found;
            EXPECT_DOUBLE_EQ(b->minimum(), r.minimum);
            EXPECT_DOUBLE_EQ(b->maximum(), r.maximum);
        }
        // Without this check, a suffix that matched no box would pass with nothing compared.
        EXPECT_GT(found, 0);
    }
}

TEST_F(SpeakerTabTest, DifferingHeightAndRiggingShowSyncButtons)
{
    // Both differences are written before setObject(), so the sync pages have to come up on the
    // first display.
    Qel::writeText(*b, QStringLiteral("ls.pos_z"), 9.0);
    Qel::writeText(*b, QStringLiteral("calc.n_components_wo_baseframe"), 5);
    tab->setObject(group);
    window.show();
    EXPECT_EQ(page("zStack"), QStringLiteral("syncZPage"));
    EXPECT_EQ(page("riggingStack"), QStringLiteral("syncRiggingPage"));
    EXPECT_FALSE(stack("stereoStack")->isVisible());

    ModalDriver<SpeakerGroupSyncParamDialog> user;
    user.onDialog([](SpeakerGroupSyncParamDialog *dialog) {
        // Row 1 is b, so its 5 components are copied to a.
        dialog->findChild<QTableView *>(QStringLiteral("deviceTable"))->selectRow(1);
        dialog->accept();
        return true;
    });
    tab->findChild<QPushButton *>(QStringLiteral("syncRiggingButton"))->click();
    EXPECT_EQ(user.seen, 1);
    EXPECT_EQ(a->nComponents(), b->nComponents());
    // Only the rigging agrees now. The heights are still 6 and 9, so the height keeps its sync
    // button for the next step.
    EXPECT_EQ(page("riggingStack"), QStringLiteral("riggingSubEditor"));

    ModalDriver<SpeakerGroupSyncParamDialog> again;
    again.onDialog([](SpeakerGroupSyncParamDialog *dialog) {
        // Row 0 this time: a's height 6 replaces b's 9, which shows that the chosen row decides
        // the direction.
        dialog->findChild<QTableView *>(QStringLiteral("deviceTable"))->selectRow(0);
        dialog->accept();
        return true;
    });
    tab->findChild<QPushButton *>(QStringLiteral("syncZButton"))->click();
    EXPECT_FLOAT_EQ(b->pos().z, 6.0f);
    EXPECT_EQ(page("zStack"), QStringLiteral("editorZPage"));
}

TEST_F(SpeakerTabTest, AnAsymmetricPairIsPositionedAsAStereoPair)
{
    // Turning only a breaks the symmetry of the pair, though position and rigging still allow the
    // stereo section.
    Qel::writeText(*a, QStringLiteral("ls.dir_phi"), 10.0);
    tab->setObject(group);
    window.show();
    ASSERT_TRUE(stack("stereoStack")->isVisible());
    EXPECT_EQ(page("stereoStack"), QStringLiteral("pageSyncStereo"));
    // This button opens no dialog: the click itself makes the pair symmetric, and no driver is
    // installed.
    tab->findChild<QPushButton *>(QStringLiteral("syncStereoButton"))->click();
    EXPECT_EQ(page("stereoStack"), QStringLiteral("pageStereoEditor"));
    EXPECT_DOUBLE_EQ(Qel::readText(*group, QStringLiteral("calc.stereo.alpha")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(box("alphaBox")->value(), 0.0);
    // With alpha at 0 both members face the same way, so their angles are equal.
    EXPECT_DOUBLE_EQ(a->dirPhi_deg(), b->dirPhi_deg());
}

TEST_F(SpeakerTabTest, APairOnOnePointIsSpreadToFinitePositions)
{
    // F21: both members on one point; setting the distance lays them out across their facing.
    Qel::writeText(*b, QStringLiteral("ls.pos_y"), 0.0);
    tab->setObject(group);
    window.show();
    // The coincident pair still counts as symmetric, so the distance box can be used directly.
    ASSERT_EQ(page("stereoStack"), QStringLiteral("pageStereoEditor"));
    box("dBox")->setValue(4.0);
    for (const Qel::LoudspeakerSystemObject *s : {a, b}) {
        EXPECT_TRUE(std::isfinite(s->pos().x) && std::isfinite(s->pos().y));
    }
    // Positions are floats, so the distance computed from them gets a tolerance of 1e-4 instead of
    // an exact comparison.
    EXPECT_NEAR((Zan::toVector3D(a->pos()) - Zan::toVector3D(b->pos())).length(), 4.0f, 1e-4f);
    EXPECT_NEAR(box("dBox")->value(), 4.0, 1e-6);
}

TEST_F(SpeakerTabTest, NoStereoSectionForThreeMembers)
{
    // The third array has the same height and rigging and continues the spacing of 8, so only the
    // number of members can hide the stereo section.
    Qel::LoudspeakerSystemObject *c = placedSystem(Line, {0, 16, 6});
    ASSERT_TRUE(group->addMember(c));
    tab->setObject(group);
    window.show();
    EXPECT_FALSE(stack("stereoStack")->isVisible());
    EXPECT_EQ(page("riggingStack"), QStringLiteral("riggingSubEditor"));
}

} // namespace
