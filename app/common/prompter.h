#pragma once

#include <QString>
#include <QVector>

class QWidget;

// Every message box and question of the windows goes through the one installed prompter, so that tests
// can script the answers and see each box. The program uses MessageBoxPrompter; upload questions keep
// going through Qel::UploadPrompter.
class Prompter
{
public:
    enum class Icon { None, Information, Question, Warning, Critical };
    // The role of a button decides where the platform places it and what Escape and closing answer.
    // Destructive and Accent are accept buttons drawn apart: a choice that cannot be undone, and the
    // choice the box recommends.
    enum class Role { Accept, Reject, Destructive, Accent, Yes, No, Action, Help };

    struct Button
    {
        QString text;
        Role role = Role::Accept;
    };

    struct Box
    {
        Icon icon = Icon::Information;
        QString title;
        QString text;
        // Shown below the text in a smaller font; may be empty.
        QString informativeText;
        // Behind a "Show Details..." button; may be empty.
        QString detailedText;
        // In order; none gives a single "OK".
        QVector<Button> buttons;
        // Index into buttons; -1 leaves the choice to the box.
        int defaultButton = -1;
    };

    virtual ~Prompter() = default;

    // Shows the box modally and returns the index of the button pressed; closing the box without one
    // answers escapeIndex(box).
    virtual int show(QWidget *parent, const Box &box) = 0;

    // A message with a single "OK".
    void tell(QWidget *parent, Icon icon, const QString &title, const QString &text);
    // A question with the accept button and "Cancel"; true only for the accept button.
    bool confirm(QWidget *parent, Icon icon, const QString &title, const QString &text, const QString &acceptText,
                 bool cancelIsDefault = false);
    // A destructive choice: the button in the accept role marked destructive next to "Cancel", which is the
    // default; true only for the destructive button.
    bool confirmDestructive(QWidget *parent, const QString &title, const QString &text, const QString &destructiveText);
    // "Yes" and "No"; true only for "Yes".
    bool askYesNo(QWidget *parent, Icon icon, const QString &title, const QString &text, bool noIsDefault = false);

    // What closing a box answers: its only button; else its first Reject or No button, -1 without one.
    static int escapeIndex(const Box &box);

    // The installed prompter; the message-box one while none is installed.
    static Prompter &current();
    // Installs a prompter (not owned); null goes back to the message-box one.
    static void install(Prompter *prompter);
};
