// The DSP tab: which rows a group of line arrays without presets shows, the FIR reset that asks first,
// and a gain synced from one of two beam-steered members; the page follows the group it shows only.

#include "app/system/rigging/speakergroupeditordsp.h"
#include "app/system/rigging/speakergroupsyncparamdialog.h"

#include "support/app/modaldriver.h"
#include "support/app/scriptedprompter.h"
#include "support/audiencefixture.h"
#include "support/loudspeakerscenariofixture.h"

#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/speakergroupobject.h"
#include "support/persistentobjectaccess.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

namespace {

// Drives a SpeakerGroupEditorDsp through its setter, its slots and its buttons, and reads the
// outcome from row visibility, current stack pages and the members' values. One fixture groups two
// line arrays without presets, the other loads beam-steered systems whose presets hold gain, EQs
// and FIRs. Questions are answered from a script and the sync dialog by a modal driver, so an
// answer or handler has to be in place before the call that opens the prompt. Rows can only be
// checked for visibility once the parent window is shown.
const QString Line = QStringLiteral("acme.rig.line");

// Both arrays hang at height 6 with the same rigging, 8 apart in y, so the group starts out
// agreeing and a test makes it differ by writing to one member.
class DspTabTest : public AudienceTest
{
protected:
    void SetUp() override
    {
        AudienceTest::SetUp();
        a = placedSystem(Line, {0, 0, 6});
        b = placedSystem(Line, {0, 8, 6});
        group = qobject_cast<Qel::SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
        // The checks short-circuit: a failed cast stops before addMember is called on null. A
        // failed assertion also leaves SetUp with tab still null, which TearDown's reset()
        // accepts.
        ASSERT_TRUE(group && group->addMember(a) && group->addMember(b));
        Qel::writeText(*group, QStringLiteral("name"), QStringLiteral("Mains"));
        tab = std::make_unique<SpeakerGroupEditorDsp>(manager.get(), &window);
    }

    void TearDown() override
    {
        // A scripted answer left over means a question the test counted on was never asked.
        EXPECT_EQ(prompter.unansweredCount(), 0);
        // The tab was built on the manager, so it is destroyed before the base fixture's teardown
        // runs. Deleting it also takes it off the window's child list, so the window does not
        // delete it again.
        tab.reset();
        AudienceTest::TearDown();
    }

    // The name has to exist in the tab: findChild returns null for an unknown one, and the callers
    // dereference the result at once.
    QWidget *child(const char *name) const { return tab->findChild<QWidget *>(QString::fromLatin1(name)); }
    QString page(const char *stack) const
    {
        return tab->findChild<QStackedWidget *>(QString::fromLatin1(stack))->currentWidget()->objectName();
    }

    QWidget window;
    ScriptedPrompter prompter;
    // Declared after prompter and therefore destroyed before it, so the pointer it holds stays
    // valid for its whole life.
    InstalledPrompter installed{&prompter};
    Qel::LoudspeakerSystemObject *a = nullptr;
    Qel::LoudspeakerSystemObject *b = nullptr;
    Qel::SpeakerGroupObject *group = nullptr;
    std::unique_ptr<SpeakerGroupEditorDsp> tab;
};

TEST_F(DspTabTest, RowsOfMembersWithoutPresets)
{
    int changes = 0;
    // Connected before setObject so that updates sent while the group is being set are counted
    // too.
    QObject::connect(tab.get(), &SpeakerGroupEditorDsp::uiStateChanged, [&changes] { ++changes; });
    tab->setObject(group);
    // isVisible() is true only when every ancestor is shown. Without this the positive checks
    // would fail and the negative ones would pass whatever the tab did.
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
    Qel::writeText(*b, QStringLiteral("ls.pos_z"), 9.0);
    EXPECT_FALSE(child("beamStack")->isVisible());
    EXPECT_FALSE(child("beamLabel")->isVisible());

    tab->setObject(nullptr);
    EXPECT_FALSE(tab->isEnabled());
}

TEST_F(DspTabTest, ResettingTheFirsAsksFirst)
{
    tab->setObject(group);
    // The answer is queued first because execFirReset() asks and takes the reply within the call.
    prompter.answer(QStringLiteral("Cancel"));
    tab->execFirReset();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Reset FIRs for Group"));
    // The quoted name is the one SetUp wrote to the group.
    EXPECT_TRUE(prompter.shown[0].text.contains(QStringLiteral("\"Mains\"")));
    // Equality with a one-element list also shows that Cancel is not marked destructive.
    EXPECT_EQ(prompter.shown[0].destructive, QStringList{QStringLiteral("Reset FIRs")});
    EXPECT_TRUE(prompter.shown[0].buttons.contains(QStringLiteral("Cancel")));
    prompter.answer(QStringLiteral("Reset FIRs"));
    tab->execFirReset();
    // The prompter keeps its record over both runs: one entry after Cancel, two after the
    // confirmed reset.
    EXPECT_EQ(prompter.shown.size(), 2);
}

} // namespace

namespace {

// Two beam-steered arrays of the built-in library, whose presets carry gain, EQs and FIRs.
class BeamDspTabTest : public LoudspeakerScenarioTest
{
protected:
    // Tests keep ids and look the object up at each use, since reload() comes between adding a
    // system and working with it.
    Qel::BeamLoudspeakerSystemObject *beam(int id) const { return device<Qel::BeamLoudspeakerSystemObject>(id); }

    ScriptedPrompter prompter;
    InstalledPrompter installed{&prompter};
};

TEST_F(BeamDspTabTest, GainSyncedFromOneMemberAndEqsInSync)
{
    const QString array = QStringLiteral("zelvo.r.array"), box = QStringLiteral("zelvo.r.beam");
    const int a = addSystem(QStringLiteral("A"), array, {box, box}, {}, 0.0, true);
    const int b = addSystem(QStringLiteral("B"), array, {box, box}, {3, 0, 0}, 0.0, true);
    const int g = addGroup({a, b});
    reload();
    // Both members get the same default filterset, so gain and EQs agree at the start and the gain
    // row shows its box instead of the sync button.
    beam(a)->resetToDefaultFilterset(true);
    beam(b)->resetToDefaultFilterset(true);
    auto *group = device<Qel::SpeakerGroupObject>(g);
    ASSERT_NE(group, nullptr);
    // Called after the presets are filled, as the count of syncable EQs is checked right behind
    // it.
    group->init();
    ASSERT_EQ(group->nSyncableEqs(), 8);

    QWidget window;
    SpeakerGroupEditorDsp tab(manager.get(), &window);
    tab.setObject(group);
    window.show();
    const auto page = [&tab](const char *stack) {
        return tab.findChild<QStackedWidget *>(QString::fromLatin1(stack))->currentWidget()->objectName();
    };
    EXPECT_TRUE(tab.findChild<QWidget *>(QStringLiteral("eqStack"))->isVisible());
    EXPECT_EQ(page("eqStack"), QStringLiteral("pageEqTable"));
    EXPECT_NE(tab.eqModel(), nullptr);
    EXPECT_TRUE(tab.findChild<QWidget *>(QStringLiteral("resetFirButton"))->isVisible());
    EXPECT_EQ(page("gainStack"), QStringLiteral("pageGainBox"));

    const Zan::TIAddr gain = Zan::TIAddr::fromString(QStringLiteral("/device/input[0]/gain"));
    // Writing to b alone makes the gains differ. The tab is then refreshed by hand, so this step
    // does not depend on the preset write reaching it.
    beam(b)->preset()->writeValue(gain, -7.5, false);
    tab.updateUiState();
    ASSERT_EQ(page("gainStack"), QStringLiteral("pageGainSync"));

    // The driver has to exist before the click, because the dialog is modal and is handled while
    // click() is still running.
    ModalDriver<SpeakerGroupSyncParamDialog> user;
    user.onDialog([](SpeakerGroupSyncParamDialog *dialog) {
        // Row 1 is b, the second member, so its -7.5 goes to a. Row 0 would have overwritten b
        // with a's gain instead.
        dialog->findChild<QTableView *>(QStringLiteral("deviceTable"))->selectRow(1);
        dialog->accept();
        return true;
    });
    tab.findChild<QPushButton *>(QStringLiteral("syncGainButton"))->click();
    EXPECT_EQ(user.seen, 1);
    EXPECT_DOUBLE_EQ(beam(a)->preset()->readValue(gain).toDouble(), -7.5);
    EXPECT_DOUBLE_EQ(beam(b)->preset()->readValue(gain).toDouble(), -7.5);
    // No updateUiState() call here: the sync itself has to bring the box page back.
    EXPECT_EQ(page("gainStack"), QStringLiteral("pageGainBox"));

    // The FIR reset asks; Cancel keeps the members' FIRs.
    prompter.answer(QStringLiteral("Cancel"));
    tab.findChild<QPushButton *>(QStringLiteral("resetFirButton"))->click();
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.unansweredCount(), 0);
}

// The page follows the group it shows only: the one shown before no longer redraws it.
TEST_F(BeamDspTabTest, TheGroupShownBeforeNoLongerUpdatesThePage)
{
    const QString array = QStringLiteral("zelvo.r.array"), box = QStringLiteral("zelvo.r.beam");
    // Each group has one member of its own, so a change to one group cannot reach the tab through
    // a shared member.
    const int first = addGroup({addSystem(QStringLiteral("A"), array, {box}, {}, 0.0, true)});
    const int second = addGroup({addSystem(QStringLiteral("B"), array, {box}, {3, 0, 0}, 0.0, true)});
    reload();
    auto *before = device<Qel::SpeakerGroupObject>(first);
    auto *shown = device<Qel::SpeakerGroupObject>(second);
    ASSERT_TRUE(before && shown);
    SpeakerGroupEditorDsp tab(manager.get());
    tab.setObject(before);
    // Replacing the group has to drop the connections to the former one, not just add new ones.
    tab.setObject(shown);
    int updates = 0;
    // Connected after both setObject calls, so the updates they cause are not counted.
    QObject::connect(&tab, &SpeakerGroupEditorDsp::uiStateChanged, [&updates] { ++updates; });
    Qel::writeText(*before, QStringLiteral("name"), QStringLiteral("Delays"));
    EXPECT_EQ(updates, 0);
    Qel::writeText(*shown, QStringLiteral("name"), QStringLiteral("Mains"));
    // Exactly one update: a group connected twice would give 2 here.
    EXPECT_EQ(updates, 1);
}

} // namespace
