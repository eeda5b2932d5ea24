/*
 * Routes each request for a file name to a replacement chooser when one is set and to the real
 * dialog otherwise. Opening and saving have separate choosers, each kept until it is replaced.
 */
#include "app/devices/krel/filechoosers.h"

#include "zangui/dialogs/savefiledialog.h"

#include <QFileDialog>

namespace KrelCon {

namespace {

// The local static is built on first use, so a chooser can be set even while other static objects
// are being initialised.
FileChooser &openChooser()
{
    static FileChooser chooser;
    return chooser;
}

FileChooser &saveChooser()
{
    static FileChooser chooser;
    return chooser;
}

} // namespace

void setOpenFileChooser(FileChooser chooser)
{
    openChooser() = std::move(chooser);
}

void setSaveFileChooser(FileChooser chooser)
{
    saveChooser() = std::move(chooser);
}

QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &start, const QString &filter)
{
    return openChooser() ? openChooser()(parent, caption, start, filter)
                         : QFileDialog::getOpenFileName(parent, caption, start, filter);
}

QString chooseFileToSave(QWidget *parent, const QString &caption, const QString &suggestion, const QString &filter)
{
    return saveChooser() ? saveChooser()(parent, caption, suggestion, filter)
                         : ZanGui::getSaveFileName(parent, caption, suggestion, filter);
}

} // namespace KrelCon
