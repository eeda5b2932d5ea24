/*
 * Builds the usual messages and questions as Box values, hands them to show, and reduces the
 * answer of a question to true or false. current supplies the prompter that callers use: the
 * installed one, or a message-box one shared by the whole program.
 */
#include "app/common/prompter.h"

#include "app/common/messageboxprompter.h"

#include <QCoreApplication>

namespace {

Prompter *installed = nullptr;

QString tr(const char *text)
{
    return QCoreApplication::translate("Prompter", text);
}

} // namespace

void Prompter::tell(QWidget *parent, Icon icon, const QString &title, const QString &text)
{
    show(parent, Box{icon, title, text, {}, {}, {{tr("OK"), Role::Accept}}, 0});
}

bool Prompter::confirm(QWidget *parent, Icon icon, const QString &title, const QString &text,
                       const QString &acceptText, bool cancelIsDefault)
{
    const Box box{icon, title, text, {}, {}, {{acceptText, Role::Accept}, {tr("Cancel"), Role::Reject}},
                  cancelIsDefault ? 1 : 0};
    // Accept has index 0. Closing the box answers escapeIndex, here 1 for "Cancel", and so counts
    // as a refusal.
    return show(parent, box) == 0;
}

bool Prompter::confirmDestructive(QWidget *parent, const QString &title, const QString &text,
                                  const QString &destructiveText)
{
    const Box box{Icon::Warning, title, text, {}, {}, {{destructiveText, Role::Destructive}, {tr("Cancel"), Role::Reject}},
                  1};
    return show(parent, box) == 0;
}

bool Prompter::askYesNo(QWidget *parent, Icon icon, const QString &title, const QString &text, bool noIsDefault)
{
    const Box box{icon, title, text, {}, {}, {{tr("Yes"), Role::Yes}, {tr("No"), Role::No}}, noIsDefault ? 1 : 0};
    return show(parent, box) == 0;
}

int Prompter::escapeIndex(const Box &box)
{
    if (box.buttons.size() <= 1)
        return 0; // the only button, "OK" when none is given
    // For Save, Discard, Cancel this returns 2. With several Reject or No buttons the first wins.
    for (int i = 0; i < box.buttons.size(); ++i)
        if (box.buttons[i].role == Role::Reject || box.buttons[i].role == Role::No)
            return i;
    return -1;
}

Prompter &Prompter::current()
{
    if (installed)
        return *installed;
    // Created on the first call that finds nothing installed, then reused.
    static MessageBoxPrompter boxes;
    return boxes;
}

void Prompter::install(Prompter *prompter)
{
    // Just the pointer is kept, so the prompter must outlive its installation.
    installed = prompter;
}
