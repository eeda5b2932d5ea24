/*
 * Connects the designer's file commands and their dialogs to the document, which does the actual
 * work on the database. The common file handling sits in the base class and calls back into the
 * overrides here to read, write and store paths. Opening checks a file before the current project
 * is touched, then runs the document's two opening steps in order. Saving and exporting report
 * through callbacks, as the document may first have to write back the working preset. Failures are
 * shown to the user here, through Prompter.
 */
#include "app/designer/document/projectmanagementui.h"

#include "app/common/prompter.h"
#include "app/designer/document/devicetypechanger.h"
#include "app/designer/document/existingstart.h"
#include "app/designer/document/presetexports.h"
#include "app/designer/document/presetimportdialog.h"
#include "app/designer/document/presetmanager.h"
#include "app/designer/document/projectstore.h"
#include "app/designer/document/workingpresetkeeper.h"
#include "app/logging.h"

#include "qel/project/dbmanager.h"
#include "qel/project/projectdefaults.h"
#include "qel/project/projectschema.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The one model id with which readProject accepts a project of a special vendor.
constexpr quint16 GenericModelId = 0xFFFF;
const QString ProjectSuffix = QStringLiteral("jovp");
const QString DddExportPathKey = QStringLiteral("dddExportPath");

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void critical(QWidget *parent, const QString &title, const QString &text)
{
    Prompter::current().tell(parent, Prompter::Icon::Critical, title, text);
}

// The suffix is filled in here, but the "%1" in the error message stays open for the file name.
ProjectFiles::Kind designerKind()
{
    return {QString(), ProjectSuffix, ProjectManagementUI::tr("Designer Project Files (*.%1)").arg(ProjectSuffix),
            ProjectManagementUI::tr("Sorry, but the selected project file \"%1\" could not be written.")};
}

} // namespace

// The import dialog runs through a replaceable function, which by default calls its exec().
ProjectManagementUI::ProjectManagementUI(PresetManager *presetManager, QWidget *parent)
    : ProjectFiles(designerKind(), parent),
      m_presetManager(presetManager),
      m_dddExportDir(documentsFolder()),
      m_importDialogRunner([](PresetImportDialog &dialog) { return dialog.exec(); })
{
    // Called in the constructor body, where virtual calls reach this class's overrides and
    // m_dddExportDir already holds the documents folder as its fallback.
    restoreOwnStateNow();
    connect(presetManager, &PresetManager::projectSmudged, this, &ProjectManagementUI::smudgeProject);
    connect(presetManager->working(), &WorkingPresetKeeper::workingPresetWriteFailed, this,
            &ProjectManagementUI::onWorkingPresetWriteFailed);
}

ProjectManagementUI::~ProjectManagementUI() = default;

// Clearing is handed over as a step for startNewProject to run, and its result is returned. With
// omitClear the step does nothing and the project's content stays.
bool ProjectManagementUI::newProject(bool omitClear)
{
    return startNewProject([this, omitClear] {
        if (!omitClear)
            m_presetManager->project()->clearProject();
    });
}

// Folds the two callbacks of saveProject into one: done gets true on success and false on failure.
// It may be called after this method has returned, so it is captured by value.
void ProjectManagementUI::writeProject(const QString &fileName, std::function<void(bool written)> done)
{
    m_presetManager->project()->saveProject(
        fileName, [done] { done(true); }, [done] { done(false); });
}

QString ProjectManagementUI::saveAsProposal() const
{
    return existingStart(QDir(recentlyUsedPath()).absolutePath());
}

ProjectFiles::OpenResult ProjectManagementUI::readTemporaryProject(const QString &fileName, bool *repaired)
{
    // Here "repaired" means that the project is dirty after opening, so the state must be read
    // after tryOpenFile.
    const OpenResult result = tryOpenFile(fileName);
    *repaired = isProjectDirty();
    return result;
}

// Each refusal returns before beginOpenProject, so a file that fails the checks leaves the open
// project as it was. The repaired flag is written only on success.
ProjectFiles::OpenResult ProjectManagementUI::readProject(const QString &fnam, bool *repaired)
{
    QWidget *parent = window();
    const Qel::DbManager::VerifyResult verified = Qel::DbManager::verifyFile(m_presetManager->deviceConfigRepo(), fnam);
    const QString title = tr("Error Opening Project");
    switch (verified.fileState) {
    case Qel::DbManager::Okay:
        break;
    case Qel::DbManager::InvalidPresets:
        critical(parent, title,
                 tr("Sorry, but I cannot fully understand the format of the selected project file \"%1\".").arg(fnam));
        return OpenResult::Failed;
    case Qel::DbManager::CannotBeOpened:
        critical(parent, title, tr("Sorry, but the selected project file \"%1\" could not be read.").arg(fnam));
        return OpenResult::Failed;
    case Qel::DbManager::NewerVersion:
        critical(parent, title,
                 tr("The selected project file \"%1\" stems from a newer version of this software and cannot be opened "
                    "by this version.<ul><li>File version of \"%1\": %2</li><li>File version supported by this "
                    "software: %3</li></ul>")
                     .arg(fnam)
                     .arg(verified.fileVersion)
                     .arg(Qel::ProjectFileVersion));
        return OpenResult::Failed;
    // States without a case of their own are refused too, so a new one cannot slip through as
    // readable.
    default:
        critical(parent, title,
                 tr("Sorry, but the selected project file \"%1\" is not in a format that I can understand.").arg(fnam));
        return OpenResult::Failed;
    }
    // Both conditions must hold for a refusal: a special vendor passes with model 0xFFFF and is
    // refused with, say, 0x0012, while other vendors pass with any model.
    if (Qel::isSpecialVendorId(verified.vendorId) && verified.modelId != GenericModelId) {
        critical(parent, tr("Model Not Supported"),
                 tr("This software version does not support the vendor/model assigned to this project. However, you "
                    "may choose to <i>import presets</i> instead."));
        return OpenResult::Failed;
    }
    // From here on the current project is being replaced. The second step runs only if the first
    // could read the file.
    if (!m_presetManager->project()->beginOpenProject(fnam)) {
        critical(parent, tr("Error opening project"),
                 tr("Sorry, but the selected project file \"%1\" could not be opened.").arg(fnam));
        return OpenResult::Failed;
    }
    *repaired = m_presetManager->project()->endOpenProject();
    if (*repaired)
        Prompter::current().tell(parent, Prompter::Icon::Warning, tr("Presets are Auto-Repaired"),
                                 tr("Some of the Presets in this Project were adapted to the current format. They "
                                    "were probably generated by an older software version. Please verify that all "
                                    "of the settings are as desired!"));
    return OpenResult::Opened;
}

// The edits now exist only in the editor, so the user is offered a file to save them in.
// saveProject has its own path for this case: it writes the database to the file and then puts the
// edits into it.
void ProjectManagementUI::onWorkingPresetWriteFailed(const QString &sqlError)
{
    Prompter::Box box;
    box.icon = Prompter::Icon::Critical;
    box.title = tr("Error Writing Preset");
    box.text = tr("Writing to database failed: %1").arg(sqlError);
    box.informativeText = tr("Your changes of the preset are kept in the editor. Save the project to a file to keep "
                             "them.");
    box.buttons = {{tr("Save Project as..."), Prompter::Role::Accept}, {tr("Close"), Prompter::Role::Reject}};
    box.defaultButton = 0;
    // The answer is the index of the button: 0 is saving, which is also the default. Any other
    // answer just closes the message.
    if (Prompter::current().show(window(), box) == 0)
        saveProjectAs();
}

// The proposed name is the project title in the folder of the last DDD export, which is kept apart
// from the folder for project files. Cancelling the file dialog leaves that folder unchanged.
void ProjectManagementUI::exportDdd()
{
    const QString proposal = QDir(existingStart(m_dddExportDir.absolutePath())).absoluteFilePath(currentProjectTitle());
    const QString suffix = QStringLiteral("ddd");
    const QString file = saveFileChooser()(window(), tr("Export DDD"), proposal,
                                           tr("Device Definition Data v%1 (*.%2)").arg(Qel::UserDddVersion).arg(suffix));
    if (file.isEmpty())
        return;
    // Remembered before the export runs, so the folder is kept even if the export fails.
    m_dddExportDir = QFileInfo(file).absoluteDir();
    const QString upper = suffix.toUpper();
    // The file name and suffix are captured by value, because the result can arrive after this
    // method has returned.
    m_presetManager->exports()->exportDdd(file, [this, file, upper](Qel::ExportErrorCode code) {
        switch (code) {
        case Qel::ExportErrorCode::Success:
            qCDebug(lcApp) << "Exported project to" << file;
            return;
        case Qel::ExportErrorCode::CannotReplaceTarget:
            qCDebug(lcApp) << "Failed to overwrite DDD" << file;
            critical(window(), tr("Error Overwriting %1").arg(upper),
                     tr("Failed to write to the given filename. Are you trying to overwrite a file which is currently "
                        "in use?"));
            return;
        default:
            qCWarning(lcApp) << "Failed to export DDD" << file;
            critical(window(), tr("Error Exporting %1").arg(upper),
                     tr("Something went wrong when trying to write the %1.").arg(upper));
        }
    });
}

void ProjectManagementUI::importPresets()
{
    // The last import stores the path of the chosen file here, not its folder. After importing
    // from /data/a.jovp the path is no directory, so it is cut back to /data before the dialog
    // opens.
    if (!QFileInfo(recentlyUsedDir().absolutePath()).isDir())
        recentlyUsedDir().setPath(QFileInfo(recentlyUsedDir().absolutePath()).absolutePath());
    PresetImportDialog dialog(m_presetManager->deviceConfigRepo(), m_presetManager->currentDeviceTypeId(),
                              recentlyUsedDir().absolutePath(), window());
    if (m_importDialogRunner(dialog) != QDialog::Accepted || dialog.selectedFile().isEmpty())
        return;
    recentlyUsedDir().setPath(dialog.selectedFile());
    const QSet<int> ids = dialog.selectedPresetIds();
    qCDebug(lcApp) << "Importing from" << dialog.selectedFile() << ": Presets" << ids;
    // The source database is obtained from the dialog, so the import runs while the dialog object
    // still exists.
    if (const Qel::DbManager *source = dialog.selectedProjectDb())
        m_presetManager->project()->importPresetsFromDb(source, ids);
}

// Returns true after a conversion, false if the user cancels, and otherwise what startNewProject
// returns. If the types don't allow a conversion, only a new project or cancelling is offered.
bool ProjectManagementUI::trySwitchDeviceId(Zan::DeviceTypeId id)
{
    const bool convertible = m_presetManager->deviceType()->canConvertTo(id);
    Prompter::Box box;
    box.icon = Prompter::Icon::Question;
    box.title = tr("Changing Device Type");
    box.text = convertible ? tr("Should I convert the Presets in the current Project to the new device type?")
                           : tr("The current Project cannot be converted to this device type.");
    const QString convert = tr("Convert to new device type");
    const QString startNew = tr("Start a new Project");
    if (convertible)
        box.buttons.append({convert, Prompter::Role::Accept});
    box.buttons.append({startNew, Prompter::Role::Accept});
    box.buttons.append({tr("Cancel"), Prompter::Role::Reject});
    const int answer = Prompter::current().show(window(), box);
    // Button positions shift with the choices: "start new" is index 1 if converting is possible
    // and 0 if not. The answer is therefore compared by its text. An index out of range gives an
    // empty text, which matches no button and counts as cancelling.
    const QString chosen = answer >= 0 && answer < box.buttons.size() ? box.buttons.at(answer).text : QString();
    if (chosen == convert) {
        qCDebug(lcApp).noquote() << "Picked convert to" << QStringLiteral("0x%1").arg(id.value(), 0, 16);
        m_presetManager->deviceType()->setCurrentDeviceTypeId(id);
        return true;
    }
    if (chosen != startNew)
        return false;
    // Clean once the new project stands: switching and clearing change the settings, which smudge.
    return startNewProject([this, id] {
        // The type is switched before clearing, because clearProject fills the working preset with
        // the default of the current device.
        m_presetManager->deviceType()->setCurrentDeviceTypeId(id);
        m_presetManager->project()->clearProject();
    });
}

void ProjectManagementUI::saveOwnState(QSettings &settings) const
{
    settings.setValue(DddExportPathKey, m_dddExportDir.absolutePath());
}

void ProjectManagementUI::restoreOwnState(const QSettings &settings)
{
    // The current folder serves as the default, so settings without this key leave it as it is.
    m_dddExportDir.setPath(settings.value(DddExportPathKey, m_dddExportDir.absolutePath()).toString());
}
