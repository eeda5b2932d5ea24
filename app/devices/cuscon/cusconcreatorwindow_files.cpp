// Saving the controller being edited to a file and loading one, and the question whether to save first.

#include "app/devices/cuscon/cusconcreatorwindow.h"

#include "app/common/prompter.h"
#include "app/logging.h"
#include "qel/cuscon/cusconfile.h"
#include "qel/cuscon/definitionmodel.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/virtualcuscon.h"
#include "qel/preset/dcruniversal.h"
#include "zan/cuscon/cusconvalue.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/preset/filenames.h"
#include "zangui/editors/colourbutton.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>

namespace {

// One settings key serves both saving and loading, so each file dialog opens in the folder last
// used by either of them.
const char PathSetting[] = "cusConPath";

QString fileFilter()
{
    return QObject::tr("Custom Controller (*.%1)").arg(QStringLiteral("cvcd"));
}

// Until a save or load has stored a folder, the user's Documents folder is the fallback.
QString startFolder()
{
    return QSettings()
        .value(QLatin1String(PathSetting), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .toString();
}

} // namespace

// Returns true only once the file is written. A cancelled file dialog and a failed write both give
// false, which maybeSaveCusCon() passes on, so its caller does not go ahead and lose the edits.
bool CusConCreatorWindow::saveToFile()
{
    const QString name = controllerNameEdit->text();
    const QString proposed = QDir(startFolder()).filePath(Zan::makeSafeFileName(name));
    const QString file = chooseFileToSave(this, tr("Save Custom Controller to File..."), proposed, fileFilter());
    if (file.isEmpty())
        return false;
    const std::unique_ptr<Zan::CusConDefinition> definition = m_model->buildDefinition(name, colourButton->colour());
    QString error;
    // Writing can fail in two ways, by returning false or by throwing. Both end up as text in
    // error, so there is a single place that logs and tells the user.
    try {
        if (!Qel::Cus::saveCusConFile(*definition, &m_cusCon->values(), file))
            error = tr("the file could not be written");
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) {
        qCWarning(lcApp) << "CusCon definitinon" << file << "couldn't be written:" << error;
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Failed Saving Custom Controller"),
                                 tr("The Custom Controller \"%1\" could not be saved to %2.").arg(name, file));
        return false;
    }
    // Reached only after a successful write: a failure leaves the remembered folder and the
    // modified state as they were.
    QSettings().setValue(QLatin1String(PathSetting), QFileInfo(file).absolutePath());
    setDirty(false);
    return true;
}

void CusConCreatorWindow::loadFromFile()
{
    // Loading replaces the definition being edited: a modified one is offered for saving first.
    if (m_modified && !maybeSaveCusCon(true))
        return;
    const QString file = chooseFileToOpen(this, tr("Load Custom Controller from File..."), startFolder(), fileFilter());
    if (file.isEmpty())
        return;
    // The file is read completely before the form is touched, so an unreadable one leaves the
    // current definition in place.
    const Qel::Cus::CusConFileContents contents = Qel::Cus::loadCusConFile(file, m_manager->repository());
    if (!contents.definition) {
        Prompter::current().tell(this, Prompter::Icon::Critical, tr("Unreadable Custom Controller"),
                                 tr("The file \"%1\" could not be read as a Custom Controller definition:\n%2")
                                     .arg(file, contents.refusal));
        return;
    }
    // A loaded file is not a replacement for an installed controller, hence false. The values
    // pointer is null when the contents hold no values.
    loadDefinitionToUi(*contents.definition, false, contents.values.get());
    QSettings().setValue(QLatin1String(PathSetting), QFileInfo(file).absolutePath());
}

bool CusConCreatorWindow::maybeSaveCusCon(bool withCancel)
{
    Prompter::Box box;
    box.icon = Prompter::Icon::Question;
    box.title = tr("Save Custom Controller?");
    box.text = tr("Do you want to save the current editing state before closing this window?");
    box.buttons = {{tr("Save"), Prompter::Role::Accept}, {tr("Discard"), Prompter::Role::Destructive}};
    if (withCancel)
        box.buttons.append({tr("Cancel"), Prompter::Role::Reject});
    // The cases are positions in box.buttons: 0 is Save, 1 is Discard, 2 is the optional Cancel.
    // Reordering the buttons means changing the cases too. Choosing Save and then cancelling the
    // file dialog also returns false.
    switch (Prompter::current().show(this, box)) {
    case 0: return saveToFile();
    case 1: setDirty(false); return true;
    default: return false;
    }
}
