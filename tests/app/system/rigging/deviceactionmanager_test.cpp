// The actions on riggable devices: the context menu they make, when they are enabled, the bounds the
// component operations keep themselves, auto splay through its dialog, reset and removal.

#include "app/system/rigging/autosplaydialog.h"
#include "app/system/rigging/deviceactionmanager.h"

#include "support/app/modaldriver.h"
#include "support/app/scriptedprompter.h"
#include "support/audiencefixture.h"

#include "qel/scenario/speakergroupobject.h"
#include "support/persistentobjectaccess.h"

#include <QAction>
#include <QWidget>

namespace {

// Triggers the actions found on the systems and compares what the systems hold before and after.
// In each test a DeviceActionManager is made over the fixture's manager before an action is looked
// up, since it is what gives the systems these actions. Questions to the user go to a scripted
// prompter, and the auto splay dialog is answered by a ModalDriver, so both need their answers
// prepared before the action is triggered.
const QString Line = QStringLiteral("acme.rig.line");
// Counts the components without the base frame, so nComponents() is one higher: a count of 1 means
// 2 components.
const QString Count = QStringLiteral("calc.n_components_wo_baseframe");

class DeviceActionTest : public AudienceTest
{
protected:
    void TearDown() override
    {
        // An answer left over means that a question the test expected was never asked.
        EXPECT_EQ(prompter.unansweredCount(), 0);
        AudienceTest::TearDown();
    }

    // Texts of the last n actions in menu order, with a separator written as "-". Looking at the
    // tail only leaves open what stands in front of it.
    static QStringList menuTail(const Qel::LoudspeakerSystemObject *system, int n)
    {
        QStringList texts;
        const QVector<QAction *> actions = system->actions();
        // With fewer than n actions the start is held at 0: 10 actions and n = 3 start at 7, 2
        // actions and n = 3 start at 0.
        for (int i = std::max(0, actions.size() - n); i < actions.size(); ++i)
            texts << (actions[i]->isSeparator() ? QStringLiteral("-") : actions[i]->text());
        return texts;
    }

    // Returns the first action with exactly this text, or null when there is none, which the tests
    // also use to show that an action is absent.
    static QAction *action(const Qel::LoudspeakerSystemObject *system, const QString &text)
    {
        for (QAction *a : system->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    QWidget window;
    ScriptedPrompter prompter;
    // Declared after prompter because it is given its address: members are destroyed in reverse
    // order, so this one goes while the prompter still exists.
    InstalledPrompter installed{&prompter};
};

TEST_F(DeviceActionTest, ContextMenuOfRiggedAndPlainSystems)
{
    Qel::LoudspeakerSystemObject *rigged = placedSystem(Line, {0, 0, 8});
    Qel::LoudspeakerSystemObject *single = placedSystem(QStringLiteral("acme.rig.single"), {0, 5, 8});
    DeviceActionManager actions(manager.get(), &window);
    EXPECT_EQ(menuTail(rigged, 8), QStringList({"-", "Add Component", "Remove Component", "-", "Auto Splay...",
                                                "Reset Splay", "-", "Remove Speaker System"}));
    // Takes three entries and drops the first, so only the separator and the removal at the end
    // are compared.
    EXPECT_EQ(menuTail(single, 3).mid(1), QStringList({"-", "Remove Speaker System"}));
    EXPECT_EQ(action(single, QStringLiteral("Auto Splay...")), nullptr);
    EXPECT_EQ(actions.autoSplayActionForLss(single), nullptr);
    EXPECT_EQ(actions.resetSplayActionForDevice(single), nullptr);
    // Compares pointers: the manager must hand out the very action that sits in the menu, not
    // another one with the same text.
    EXPECT_EQ(actions.autoSplayActionForLss(rigged), action(rigged, QStringLiteral("Auto Splay...")));
    EXPECT_EQ(actions.resetSplayActionForDevice(rigged), action(rigged, QStringLiteral("Reset Splay")));
    EXPECT_TRUE(actions.resetSplayActionForDevice(rigged)->isEnabled());

    // A system added later gets its actions too.
    Qel::LoudspeakerSystemObject *later = placedSystem(Line, {0, -5, 8});
    EXPECT_NE(actions.autoSplayActionForLss(later), nullptr);
}

TEST_F(DeviceActionTest, AddAndRemoveAtOneAndAtTheMaximum)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 8});
    // One component beside the frame is the lowest count the removal allows, so the test starts at
    // the lower bound.
    Qel::writeText(*s, Count, 1);
    ASSERT_EQ(Qel::readText(*s, Count).toInt(), 1);
    DeviceActionManager actions(manager.get(), &window);
    QAction *add = action(s, QStringLiteral("Add Component"));
    QAction *remove = action(s, QStringLiteral("Remove Component"));
    ASSERT_TRUE(add && remove);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(remove->isEnabled());

    add->trigger();
    EXPECT_EQ(Qel::readText(*s, Count).toInt(), 2);
    // The same action pointer is asked again: its state must follow the count without a new
    // lookup.
    EXPECT_TRUE(remove->isEnabled());
    remove->trigger();
    EXPECT_EQ(Qel::readText(*s, Count).toInt(), 1);

    // Disabled actions are no guard against a direct call: the operations refuse on their own.
    actions.removeComponentFromLss(s);
    EXPECT_EQ(Qel::readText(*s, Count).toInt(), 1);
    // The frame and the one component that was left.
    EXPECT_EQ(s->nComponents(), 2);

    const int max = s->nMaxComponents();
    ASSERT_EQ(max, 8);
    // Ends only because the action disables itself at the maximum. From a count of 1 this takes
    // seven triggers to reach 8.
    while (add->isEnabled())
        add->trigger();
    EXPECT_EQ(Qel::readText(*s, Count).toInt(), max);
    EXPECT_TRUE(remove->isEnabled());
    actions.addComponentToLss(s);
    EXPECT_EQ(Qel::readText(*s, Count).toInt(), max);
    // The maximum does not count the frame, so a full array has 8 + 1 = 9 components.
    EXPECT_EQ(s->nComponents(), max + 1);
}

TEST_F(DeviceActionTest, AutoSplayNeedsAnAreaInSight)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 8});
    DeviceActionManager actions(manager.get(), &window);
    QAction *autoSplay = actions.autoSplayActionForLss(s);
    ASSERT_NE(autoSplay, nullptr);
    // There is no listener area yet, so there is nothing to aim at.
    EXPECT_FALSE(autoSplay->isEnabled());
    Qel::ListenerAreaObject *area = addArea(10, 0, 0);
    EXPECT_TRUE(autoSplay->isEnabled());
    // Turned to 180 degrees, the system has the area behind it.
    Qel::writeText(*s, QStringLiteral("ls.dir_phi"), 180.0);
    EXPECT_FALSE(autoSplay->isEnabled());
    // The area moves instead of the system: at x = -20 it lies on the side the system, at x = 0,
    // now faces. The action must therefore follow changes of the area as well as of the system.
    Qel::writeText(*area, QStringLiteral("pos_x"), -20.0);
    EXPECT_TRUE(autoSplay->isEnabled());
}

TEST_F(DeviceActionTest, AutoSplayRunsOnlyWhenTheDialogIsAccepted)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 10});
    Qel::writeText(*s, Count, 3);
    addArea(10, 0, 0);
    DeviceActionManager actions(manager.get(), &window);
    // Reads the angles afresh at each call, the frame's at index 0 included, so that results
    // before and after can be compared as whole lists.
    const auto angles = [s] {
        QVector<double> a;
        for (int i = 0; i < s->nComponents(); ++i)
            a << s->component(i)->mountAngle();
        return a;
    };
    const QVector<double> before = angles();
    // Rejecting comes first: the angles must still equal the initial ones then, which they could
    // not after an accepted run.
    for (bool accept : {false, true}) {
        // Made anew in each round, so seen counts the dialogs of that round alone.
        ModalDriver<AutoSplayDialog> user;
        // Has to be set before the trigger, as this handler is what closes the dialog.
        user.onDialog([accept](AutoSplayDialog *dialog) {
            // The only area in the scenario is already selected when the dialog opens.
            EXPECT_EQ(dialog->selectedAreas().size(), 1);
            accept ? dialog->accept() : dialog->reject();
            return true;
        });
        actions.autoSplayActionForLss(s)->trigger();
        EXPECT_EQ(user.seen, 1);
        if (!accept) {
            EXPECT_EQ(angles(), before);
        }
    }
    EXPECT_NE(angles(), before);
    actions.resetSplayActionForDevice(s)->trigger();
    // Three components and the frame give four angles, each of them back at 0.
    EXPECT_EQ(angles(), QVector<double>(4, 0.0));
}

TEST_F(DeviceActionTest, ResetSplayOfAGroupAndItsAutoSplayDoesNothing)
{
    Qel::LoudspeakerSystemObject *a = placedSystem(Line, {0, 0, 10});
    Qel::LoudspeakerSystemObject *b = placedSystem(Line, {0, 5, 10});
    // Gives both members an angle other than 0, so that the reset has something to undo in each.
    for (Qel::LoudspeakerSystemObject *s : {a, b})
        Qel::writeText(*s->component(2), QStringLiteral("mount_angle"), 4.0);
    auto *pair = qobject_cast<Qel::SpeakerGroupObject *>(devices->getOrCreateSpeakerSelection());
    ASSERT_NE(pair, nullptr);
    ASSERT_TRUE(pair->addMember(a) && pair->addMember(b));
    ASSERT_TRUE(pair->hasRigging());

    DeviceActionManager actions(manager.get(), &window);
    QAction *reset = actions.resetSplayActionForDevice(pair);
    ASSERT_NE(reset, nullptr);
    // One trigger on the group's action must reach both members.
    reset->trigger();
    for (Qel::LoudspeakerSystemObject *s : {a, b})
        EXPECT_EQ(s->component(2)->mountAngle(), 0.0);
    // The group's own auto-splay action exists but does nothing (no dialog comes).
    const int count = a->nComponents();
    // The group's actions are searched among its child objects, so the test can trigger them
    // without asking the manager for them.
    const QList<QAction *> own = pair->findChildren<QAction *>();
    for (QAction *act : own)
        if (act->text() == QLatin1String("Auto Splay...") || act->text() == QLatin1String("Add Component"))
            act->trigger();
    // Add Component was triggered too; had it worked, the members would have one component more.
    EXPECT_EQ(a->nComponents(), count);
    EXPECT_EQ(b->nComponents(), count);
}

TEST_F(DeviceActionTest, RemovingTheSystemAsksFirst)
{
    Qel::LoudspeakerSystemObject *s = placedSystem(Line, {0, 0, 8});
    Qel::writeText(*s, QStringLiteral("name"), QStringLiteral("Left"));
    const int id = s->myId();
    DeviceActionManager actions(manager.get(), &window);
    // Queued before the trigger, because the question is asked and answered while the action runs.
    prompter.answer(QStringLiteral("Cancel"));
    action(s, QStringLiteral("Remove Speaker System"))->trigger();
    // An assertion that ends the test, since the lines below read shown[0].
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Question);
    EXPECT_EQ(prompter.shown[0].title, QStringLiteral("Remove Speaker System"));
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("Are you sure you want to remove \"Left\" from this scenario? This cannot be undone."));
    EXPECT_EQ(prompter.shown[0].buttons, QStringList({"Remove", "Cancel"}));
    EXPECT_FALSE(s->isRemoved());
    // Cancelling must leave both the object and its row in the device list.
    EXPECT_NE(devices->rowById(id), -1);

    prompter.answer(QStringLiteral("Remove"));
    action(s, QStringLiteral("Remove Speaker System"))->trigger();
    // Read through the pointer from before the removal, so the object has to outlive its removal
    // at least up to here.
    EXPECT_TRUE(s->isRemoved());
}

} // namespace
