/*
 * answer() and close() append to a queue from which show() takes one entry per box. The box is
 * recorded before the queue is looked at, so an unscripted one appears in `shown` as well.
 */
#include "support/app/scriptedprompter.h"

#include <gtest/gtest.h>

void ScriptedPrompter::answer(const QString &buttonText)
{
    m_script.append({false, buttonText});
}

void ScriptedPrompter::close()
{
    m_script.append({true, QString()});
}

int ScriptedPrompter::show(QWidget *, const Box &box)
{
    Shown seen{box.icon, box.title, box.text, {}, {}, {}, box.detailedText};
    for (const Button &button : box.buttons) {
        seen.buttons.append(button.text);
        if (button.role == Role::Destructive)
            seen.destructive.append(button.text);
        if (button.role == Role::Accent)
            seen.accented.append(button.text);
    }
    // Lets a script answer a box without buttons by "OK", which is then found at index 0.
    if (seen.buttons.isEmpty())
        seen.buttons.append(QStringLiteral("OK"));
    shown.append(seen);

    const QString described = QStringLiteral("\"%1\": \"%2\" [%3]").arg(box.title, box.text, seen.buttons.join(QLatin1String(", ")));
    if (m_script.isEmpty()) {
        ADD_FAILURE() << "unscripted box " << described.toStdString();
        return escapeIndex(box);
    }
    const Answer answer = m_script.takeFirst();
    if (answer.close)
        return escapeIndex(box);
    const int index = seen.buttons.indexOf(answer.button);
    // ADD_FAILURE does not leave the function, so the caller still gets the escape index and the
    // test runs on.
    if (index < 0)
        ADD_FAILURE() << "scripted button \"" << answer.button.toStdString() << "\" is not in box " << described.toStdString();
    return index >= 0 ? index : escapeIndex(box);
}
