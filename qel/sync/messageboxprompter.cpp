/*
 * Puts the upload questions to the user through modal dialogs and returns the answers as plain
 * values. Each call builds its dialog on the stack and blocks in exec() until it closes; the only
 * state kept between calls is the delegate factory.
 */
#include "qel/sync/messageboxprompter.h"

#include "qel/sync/handlexoverduplicatesdialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace Qel {

namespace {

QMessageBox::Icon iconOf(UploadPrompter::Icon icon)
{
    switch (icon) {
    case UploadPrompter::Icon::Information: return QMessageBox::Information;
    case UploadPrompter::Icon::Warning: return QMessageBox::Warning;
    case UploadPrompter::Icon::Critical: return QMessageBox::Critical;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::NoIcon;
}

} // namespace

bool MessageBoxPrompter::ask(QWidget *parent, const Box &box, const QString &acceptButton, bool cancelIsDefault)
{
    QMessageBox question(iconOf(box.icon), box.title, box.text, QMessageBox::Cancel, parent);
    QPushButton *accept = question.addButton(acceptButton, QMessageBox::AcceptRole);
    if (cancelIsDefault)
        question.setDefaultButton(QMessageBox::Cancel);
    question.exec();
    // Compares the button itself, so Cancel, Escape and closing the window all count as no.
    return question.clickedButton() == accept;
}

void MessageBoxPrompter::tell(QWidget *parent, const Box &box, Button button)
{
    QMessageBox message(iconOf(box.icon), box.title, box.text,
                        button == Button::Close ? QMessageBox::Close : QMessageBox::Ok, parent);
    message.exec();
}

UploadPrompter::DuplicatesAnswer MessageBoxPrompter::handleDuplicates(QWidget *parent,
                                                                     const Zan::XoverPresetInfoList &fileList,
                                                                     const QVector<Duplicate> &duplicates,
                                                                     const QString &deviceName)
{
    // The factory is called anew for each dialog, because the dialog adopts the delegate and
    // deletes it on return.
    HandleXoverDuplicatesDialog dialog(fileList, duplicates, deviceName,
                                       m_delegateFactory ? m_delegateFactory() : nullptr, parent);
    DuplicatesAnswer answer;
    // The lists are filled by the buttons during exec(), so they are read afterwards; after a
    // cancel both are empty.
    answer.accepted = dialog.exec() == QDialog::Accepted;
    answer.skip = dialog.skipList();
    answer.reupload = dialog.reuploadList();
    return answer;
}

void MessageBoxPrompter::setListDelegateFactory(std::function<QAbstractItemDelegate *()> factory)
{
    m_delegateFactory = std::move(factory);
}

MessageBoxPrompter *MessageBoxPrompter::instance()
{
    // Created on the first call and owned by this function; callers must not delete it.
    static MessageBoxPrompter prompter;
    return &prompter;
}

} // namespace Qel
