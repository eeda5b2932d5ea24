#pragma once

// The prompter of the window tests: each box is recorded and answered from a script, in order; a box
// the script does not answer fails the running test, as does a scripted button the box lacks.

#include "app/common/prompter.h"

#include <QList>
#include <QStringList>

class ScriptedPrompter : public Prompter
{
public:
    struct Shown
    {
        Icon icon = Icon::None;
        QString title;
        QString text;
        // The button texts in order ("OK" for a box given none).
        QStringList buttons;
        // The destructive buttons' texts.
        QStringList destructive;
        // The accented (recommended) buttons' texts.
        QStringList accented;
        // Behind "Show Details...".
        QString detailedText;
    };

    // The next box is answered with the button of that text.
    void answer(const QString &buttonText);
    // The next box is closed without a button (Escape).
    void close();

    int show(QWidget *parent, const Box &box) override;

    // Scripted answers no box has taken yet.
    int unansweredCount() const { return m_script.size(); }

    QList<Shown> shown;

private:
    struct Answer
    {
        bool close = false;
        QString button;
    };
    QList<Answer> m_script;
};

// Installs the prompter for its lifetime.
class InstalledPrompter
{
public:
    explicit InstalledPrompter(Prompter *prompter) { Prompter::install(prompter); }
    ~InstalledPrompter() { Prompter::install(nullptr); }
    InstalledPrompter(const InstalledPrompter &) = delete;
    InstalledPrompter &operator=(const InstalledPrompter &) = delete;
};
