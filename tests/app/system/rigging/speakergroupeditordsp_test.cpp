// The DSP tab of a group of line arrays without presets: which rows show, and the FIR reset that asks
// first.

#include "app/system/rigging/speakergroupeditordsp.h"

#include "support/app/scriptedprompter.h"
#include "support/audiencefixture.h"

#include "qel/scenario/speakergroupobject.h"

#include <QLabel>
#include <QStackedWidget>

namespace {

const QString Line = QStringLiteral("acme.rig.line");

class DspTabTest : public AudienceTest
{
protected:
    void SetUp() override
    {
        AudienceTest::SetUp();
        a = placedSystem(Line, {0, 0, 6});
        b = placedSystem(Line, {0, 8, 6});
        group = qobject_cast<Qel::SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
        ASSERT_TRUE(group && group->addMember(a) && group->addMember(b));
        group->set(QStringLiteral("name"), QStringLiteral("Mains"));
        tab = std::make_unique<SpeakerGroupEditorDsp>(manager.get(), &window);
    }

    void TearDown() override
    {
        EXPECT_EQ(prompter.unansweredCount(), 0);
        tab.reset();
        AudienceTest::TearDown();
    }

    QWidget *child(const char *name) const { return tab->findChild<QWidget *>(QString::fromLatin1(name)); }
    QString page(const char *stack) const
    {
        return tab->findChild<QStackedWidget *>(QString::fromLatin1(stack))->currentWidget()->objectName();
    }

    QWidget window;
    ScriptedPrompter prompter;
    InstalledPrompter installed{&prompter};
    Qel::LoudspeakerSystemObject *a = nullptr;
    Qel::LoudspeakerSystemObject *b = nullptr;
    Qel::SpeakerGroupObject *group = nullptr;
    std::unique_ptr<SpeakerGroupEditorDsp> tab;
};

TEST_F(DspTabTest, RowsOfMembersWithoutPresets)
{
    int changes = 0;
    QObject::connect(tab.get(), &SpeakerGroupEditorDsp::uiStateChanged, [&changes] { ++changes; });
    tab->setObject(group);
    window.show();
    EXPECT_TRUE(tab->isEnabled());
    EXPECT_GE(changes, 1);
    // No EQs to sync and no input FIR: both rows hidden; the same rigging shows the beam row.
    EXPECT_FALSE(child("eqStack")->isVisible());
    EXPECT_EQ(tab->eqModel(), nullptr);
    EXPECT_FALSE(child("firLabel")->isVisible());
    EXPECT_FALSE(child("resetFirButton")->isVisible());
    EXPECT_FALSE(child("noAutoEqMsg")->isVisible());
    EXPECT_TRUE(child("beamStack")->isVisible());
    EXPECT_EQ(page("beamStack"), QStringLiteral("pageBeamRecompute"));
    // No member has an input gain: the gain row offers its sync.
    EXPECT_EQ(page("gainStack"), QStringLiteral("pageGainSync"));

    // Different heights hide the beam row.
    b->set(QStringLiteral("ls.pos_z"), 9.0);
    EXPECT_FALSE(child("beamStack")->isVisible());
    EXPECT_FALSE(child("beamLabel")->isVisible());

    tab->setObject(nullptr);
    EXPECT_FALSE(tab->isEnabled());
}

TEST_F(DspTabTest, ResettingTheFirsAsksFirst)
{
    tab->setObject(group);
    prompter.answer(QStringLiteral("Cancel"));
    tab->execFirReset();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Reset FIRs for Group"));
    EXPECT_TRUE(prompter.shown[0].text.contains(QStringLiteral("\"Mains\"")));
    EXPECT_EQ(prompter.shown[0].destructive, QStringList{QStringLiteral("Reset FIRs")});
    EXPECT_TRUE(prompter.shown[0].buttons.contains(QStringLiteral("Cancel")));
    prompter.answer(QStringLiteral("Reset FIRs"));
    tab->execFirReset();
    EXPECT_EQ(prompter.shown.size(), 2);
}

} // namespace
