#pragma once

// An upload prompter that answers from a script and records every box it was asked to show.

#include "qel/sync/uploadprompter.h"

#include <QList>
#include <QString>

class RecordingPrompter : public Qel::UploadPrompter
{
public:
    struct Shown
    {
        Icon icon;
        QString title;
        QString text;
        // The accept button of a question; "Ok" or "Close" for a message.
        QString button;
        bool question;
    };

    bool ask(QWidget *, const Box &box, const QString &acceptButton, bool) override
    {
        shown.append({box.icon, box.title, box.text, acceptButton, true});
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    void tell(QWidget *, const Box &box, Button button) override
    {
        shown.append({box.icon, box.title, box.text,
                      button == Button::Ok ? QStringLiteral("Ok") : QStringLiteral("Close"), false});
    }

    DuplicatesAnswer handleDuplicates(QWidget *, const Zan::XoverPresetInfoList &, const QVector<Duplicate> &duplicates,
                                      const QString &deviceName) override
    {
        dialogs.append({duplicates, deviceName});
        DuplicatesAnswer answer;
        answer.accepted = duplicatesChoice != Choice::Cancel;
        QVector<Coord> coords;
        for (const Duplicate &d : duplicates)
            coords.append(d.first);
        if (duplicatesChoice == Choice::Skip)
            answer.skip = coords;
        else if (duplicatesChoice == Choice::Reupload)
            answer.reupload = coords;
        return answer;
    }

    enum class Choice { Cancel, Skip, Reupload };
    struct Dialog
    {
        QVector<Duplicate> duplicates;
        QString deviceName;
    };
    Choice duplicatesChoice = Choice::Cancel;
    QList<Dialog> dialogs;

    // Answers to the next questions, in order; a question beyond them is declined.
    QList<bool> answers;
    QList<Shown> shown;
};
