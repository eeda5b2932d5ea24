#pragma once

// Answers the next file dialog the way a user does: types the path into its name field and accepts, or
// cancels for an empty path; keeps the dialog's caption and the file it proposed.

#include "support/app/modaldriver.h"

#include <QFileDialog>
#include <QLineEdit>

#include <memory>

class SaveDialogAnswer
{
public:
    void answer(const QString &path)
    {
        m_driver = std::make_unique<ModalDriver<QFileDialog>>();
        m_driver->onDialog([this, path, ticks = 0](QFileDialog *dialog) mutable {
            // The dialog's folder model fills its line edit shortly after it is shown: answer after that.
            if (++ticks < 5)
                return false;
            caption = dialog->windowTitle();
            proposal = dialog->selectedFiles().value(0);
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
                QMetaObject::invokeMethod(dialog, "accept");
            }
            return true;
        });
    }
    void reset() { m_driver.reset(); }

    QString caption, proposal;

private:
    std::unique_ptr<ModalDriver<QFileDialog>> m_driver;
};
