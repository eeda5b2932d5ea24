#pragma once

// The file dialogs of the controller window. Tests replace them with choosers of their own.

#include <QString>

#include <functional>

class QWidget;

namespace KrelCon {

// (parent, caption, start or suggested path, filter) -> the chosen file, empty when cancelled.
using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

// An empty chooser restores the dialog.
void setOpenFileChooser(FileChooser chooser);
void setSaveFileChooser(FileChooser chooser);

QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &start, const QString &filter);
// The dialog adds the suffix of the chosen filter to a name typed without one.
QString chooseFileToSave(QWidget *parent, const QString &caption, const QString &suggestion, const QString &filter);

} // namespace KrelCon
