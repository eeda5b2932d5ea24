// The message-box prompter as the user meets it, and the scripted one the window tests rely on.

#include "app/common/appstyleconfig.h"
#include "app/common/messageboxprompter.h"
#include "support/app/apptest.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest-spi.h>

#include <functional>
#include <memory>

namespace {

using Icon = Prompter::Icon;
using Role = Prompter::Role;

// Runs the action on the modal box once it is shown.
void onBox(std::function<void(QMessageBox *)> action)
{
    // A zero timer fires only from a running event loop. The action is therefore queued before the
    // blocking call under test, and the box's own nested loop runs it. Queued after that call, it
    // would come too late.
    QTimer::singleShot(0, [action] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The assertion returns from this lambda alone, so the action never receives a null box.
        ASSERT_NE(box, nullptr);
        action(box);
    });
}

// Matches the label exactly and gives null when no button has it. The tests use the result at
// once, so the text must equal the one passed to the box.
QPushButton *buttonNamed(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons())
        if (button->text() == text)
            return qobject_cast<QPushButton *>(button);
    return nullptr;
}

TEST(MessageBoxPrompter, AnswersTheIndexOfThePressedButton)
{
    MessageBoxPrompter prompter;
    const Prompter::Box box{Icon::Question, QStringLiteral("Save"), QStringLiteral("Save the changes?"), {}, {},
                            {{QStringLiteral("Save"), Role::Accept},
                             {QStringLiteral("Discard"), Role::Destructive},
                             {QStringLiteral("Cancel"), Role::Reject}},
                            0};
    QString title;
    // Capturing by reference works because show() returns only once the box has closed, and the
    // action runs inside that call. The title is copied out here because it is checked after the
    // box has gone.
    onBox([&](QMessageBox *shown) {
        title = shown->windowTitle();
        buttonNamed(shown, QStringLiteral("Discard"))->click();
    });
    // The answer is the position in the list handed over, not on screen: Save is 0, Discard 1,
    // Cancel 2, however the platform arranges its buttons.
    EXPECT_EQ(prompter.show(nullptr, box), 1);
    EXPECT_EQ(title, QStringLiteral("Save"));
}

TEST(MessageBoxPrompter, DestructiveChoiceIsMarkedAndCancelIsTheDefault)
{
    MessageBoxPrompter prompter;
    QVariant style;
    // This and the flag below start at values the checks reject, so the test cannot pass if the
    // action never ran.
    QMessageBox::ButtonRole role = QMessageBox::InvalidRole;
    bool cancelIsDefault = false;
    onBox([&](QMessageBox *shown) {
        QPushButton *erase = buttonNamed(shown, QStringLiteral("Erase"));
        style = erase->property("vid4_style");
        role = shown->buttonRole(erase);
        cancelIsDefault = shown->defaultButton() == buttonNamed(shown, QStringLiteral("Cancel"));
        erase->click();
    });
    EXPECT_TRUE(prompter.confirmDestructive(nullptr, QStringLiteral("Erase"), QStringLiteral("Erase all data?"),
                                            QStringLiteral("Erase")));
    EXPECT_EQ(style.toString(), QStringLiteral("destructive"));
    // Qt's own role is AcceptRole although the button is destructive: pressing it confirms the
    // question, and the danger is carried by the style property alone.
    EXPECT_EQ(role, QMessageBox::AcceptRole);
    EXPECT_TRUE(cancelIsDefault);
}

TEST(MessageBoxPrompter, ButtonsOfTheirOwnRoleCarryTheirStyleRoleAndAcceptTheBox)
{
    const struct {
        Role role;
        const char *styleRole;
    } cases[] = {
        {Role::Accept, ""},
        {Role::Destructive, "destructive"},
        {Role::Accent, "accent"},
    };
    for (const auto &c : cases) {
        // Filled in the order of the box's button list, so index 0 is Go and 1 is Cancel. The
        // buttons belong to the box, which must stay alive while they are read.
        QVector<QAbstractButton *> buttons;
        const std::unique_ptr<QMessageBox> box = MessageBoxPrompter::createMessageBox(
            nullptr, {Icon::Question, QStringLiteral("Go"), QStringLiteral("Go on?"), {}, {},
                      {{QStringLiteral("Go"), c.role}, {QStringLiteral("Cancel"), Role::Reject}}, 0},
            &buttons);
        EXPECT_EQ(buttons[0]->property("vid4_style").toString(), QLatin1String(c.styleRole)) << c.styleRole;
        EXPECT_EQ(box->buttonRole(buttons[0]), QMessageBox::AcceptRole) << c.styleRole;
        EXPECT_EQ(box->buttonRole(buttons[1]), QMessageBox::RejectRole) << c.styleRole;
    }
}

TEST(MessageBoxPrompter, DestructiveAndAccentButtonsAreDrawnApart)
{
    // The style sheet is shared by the whole process. It is saved here and put back before the
    // colours are checked, so later tests do not inherit it.
    const QString previous = qApp->styleSheet();
    qApp->setStyleSheet(AppStyleConfig::initAndBuildStylesheet(nullptr));
    QVector<QAbstractButton *> buttons;
    const std::unique_ptr<QMessageBox> box = MessageBoxPrompter::createMessageBox(
        nullptr, {Icon::Warning, QStringLiteral("Erase"), QStringLiteral("Erase all data?"), {}, {},
                  {{QStringLiteral("Erase"), Role::Destructive},
                   {QStringLiteral("Keep"), Role::Accent},
                   {QStringLiteral("Cancel"), Role::Reject}},
                  1},
        &buttons);
    box->show();
    // Lets the pending layout, style and paint events run, as the sample points below depend on
    // each button's final size.
    QApplication::processEvents();
    const auto fill = [](QAbstractButton *button) {
        // Samples the middle column 4 pixels above the bottom edge, under the label rather than on
        // it: for a button of 80 by 24 that is (40, 20). Logical coordinates are used as image
        // pixels, which agree at a device pixel ratio of 1.
        return button->grab().toImage().pixelColor(button->width() / 2, button->height() - 4);
    };
    const QColor erase = fill(buttons[0]);
    const QColor keep = fill(buttons[1]);
    const QColor cancel = fill(buttons[2]);
    qApp->setStyleSheet(previous);
    EXPECT_GT(erase.red(), 180) << erase.name().toStdString();
    EXPECT_LT(erase.green(), 40) << erase.name().toStdString();
    // @accent, rgb(2,137,183)
    EXPECT_LT(keep.red(), 40) << keep.name().toStdString();
    // The accent's blue of 183 passes the bound of 150 and its red of 2 stays under 40, while
    // Erase must have red above 180, so one fill cannot satisfy both.
    EXPECT_GT(keep.blue(), 150) << keep.name().toStdString();
    // Cancel must look like neither: its red limit of 100 lies below the 180 Erase needs, and its
    // blue limit of 120 below the 150 Keep needs.
    EXPECT_LT(cancel.red(), 100) << cancel.name().toStdString();
    EXPECT_LT(cancel.blue(), 120) << cancel.name().toStdString();
}

TEST(MessageBoxPrompter, EscapeAnswersTheRejectButton)
{
    MessageBoxPrompter prompter;
    // reject() is what QDialog calls for the Escape key. The timer is single-shot, so each box
    // needs an onBox() of its own.
    onBox([](QMessageBox *shown) { shown->reject(); });
    EXPECT_FALSE(prompter.confirm(nullptr, Icon::Warning, QStringLiteral("Reboot"), QStringLiteral("Reboot?"),
                                  QStringLiteral("Reboot")));
    onBox([](QMessageBox *shown) { shown->reject(); });
    EXPECT_FALSE(prompter.askYesNo(nullptr, Icon::Question, QStringLiteral("Q"), QStringLiteral("Sure?")));
}

// Covers which index stands for closing the box. An empty list gives 0, a lone button is the
// answer whatever its role, and -1 means that no button can stand for a refusal. With No at 1 and
// Cancel at 2, the result is 1.
TEST(Prompter, EscapeIndexFollowsTheButtons)
{
    const struct {
        const char *name;
        QVector<Prompter::Button> buttons;
        int escape;
    } cases[] = {
        {"none: the implicit OK", {}, 0},
        {"one button", {{QStringLiteral("Close"), Role::Accept}}, 0},
        {"reject after accept", {{QStringLiteral("Go"), Role::Accept}, {QStringLiteral("Cancel"), Role::Reject}}, 1},
        {"no before reject", {{QStringLiteral("Yes"), Role::Yes}, {QStringLiteral("No"), Role::No}, {QStringLiteral("Cancel"), Role::Reject}}, 1},
        {"neither", {{QStringLiteral("A"), Role::Accept}, {QStringLiteral("B"), Role::Action}}, -1},
    };
    for (const auto &c : cases) {
        Prompter::Box box;
        box.buttons = c.buttons;
        EXPECT_EQ(Prompter::escapeIndex(box), c.escape) << c.name;
    }
}

// The tests script answers on the fixture's prompter and ask through Prompter::current(), the way
// application code does, so both must lead to the same object.
class ScriptedPrompterTest : public AppTest
{
};

TEST_F(ScriptedPrompterTest, RecordsEachBoxAndGivesTheScriptedAnswer)
{
    // Answers are used in the order they are queued: Erase goes to the confirmation, OK to the
    // message after it.
    prompter.answer(QStringLiteral("Erase"));
    prompter.answer(QStringLiteral("OK"));
    EXPECT_TRUE(Prompter::current().confirmDestructive(nullptr, QStringLiteral("Erase"), QStringLiteral("Erase all?"),
                                                       QStringLiteral("Erase")));
    Prompter::current().tell(nullptr, Icon::Critical, QStringLiteral("Failed"), QStringLiteral("It failed."));
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[0].icon, Icon::Warning);
    // The caller names only Erase; confirmDestructive() adds Cancel itself, after it.
    EXPECT_EQ(prompter.shown[0].buttons, (QStringList{QStringLiteral("Erase"), QStringLiteral("Cancel")}));
    EXPECT_EQ(prompter.shown[0].destructive, QStringList{QStringLiteral("Erase")});
    EXPECT_TRUE(prompter.shown[0].accented.isEmpty());
    EXPECT_EQ(prompter.shown[1].icon, Icon::Critical);
    EXPECT_EQ(prompter.shown[1].title, QStringLiteral("Failed"));
    EXPECT_EQ(prompter.shown[1].text, QStringLiteral("It failed."));
    EXPECT_EQ(prompter.shown[1].buttons, QStringList{QStringLiteral("OK")});
}

TEST_F(ScriptedPrompterTest, ClosingAnswersTheEscapeButton)
{
    // Queues a closing instead of a label. The yes/no box then resolves to its escape button,
    // which makes askYesNo() false.
    prompter.close();
    EXPECT_FALSE(Prompter::current().askYesNo(nullptr, Icon::Question, QStringLiteral("Q"), QStringLiteral("Sure?")));
}

TEST_F(ScriptedPrompterTest, UnscriptedBoxFailsTheTest)
{
    // Starts as true so that the false checked later must have come from the call.
    bool answer = true;
    // Catches the failure the prompter raises and checks that it contains the given text. The
    // non-fatal form lets the statement assign a local variable, and the call still has to return
    // a value.
    EXPECT_NONFATAL_FAILURE(answer = Prompter::current().confirm(nullptr, Icon::Warning, QStringLiteral("Reset"),
                                                                 QStringLiteral("Reset the device?"),
                                                                 QStringLiteral("Reset")),
                            "unscripted box \"Reset\"");
    EXPECT_FALSE(answer) << "an unscripted question is declined";
    // The box is recorded even though no answer was waiting for it.
    EXPECT_EQ(prompter.shown.size(), 1);
}

TEST_F(ScriptedPrompterTest, ScriptedButtonTheBoxLacksFailsTheTest)
{
    // The box offers Reset, not Delete. A mistyped script must show up as a failure and a refusal,
    // never as a silent confirmation.
    prompter.answer(QStringLiteral("Delete"));
    bool answer = true;
    EXPECT_NONFATAL_FAILURE(answer = Prompter::current().confirm(nullptr, Icon::Warning, QStringLiteral("Reset"),
                                                                 QStringLiteral("Reset?"), QStringLiteral("Reset")),
                            "scripted button \"Delete\" is not in box");
    EXPECT_FALSE(answer);
}

TEST(ScriptedPrompterAlone, LeftoverAnswerIsCounted)
{
    // A local prompter, so the answer left over on purpose stays out of the fixture's script.
    ScriptedPrompter scripted;
    scripted.answer(QStringLiteral("OK"));
    EXPECT_EQ(scripted.unansweredCount(), 1);
}

} // namespace
