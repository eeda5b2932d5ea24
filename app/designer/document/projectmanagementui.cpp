#include "app/designer/document/projectmanagementui.h"

#include "app/common/prompter.h"
#include "app/common/recentfilesmenu.h"
#include "app/designer/document/existingstart.h"
#include "app/designer/document/presetimportdialog.h"
#include "app/designer/document/presetmanager.h"
#include "app/logging.h"

#include "qel/project/dbmanager.h"
#include "qel/project/projectdefaults.h"
#include "qel/project/projectschema.h"
#include "zangui/dialogs/savefiledialog.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

constexpr quint16 GenericModelId = 0xFFFF;
const QString ProjectSuffix = QStringLiteral("jovp");

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString projectFilter()
{
    return ProjectManagementUI::tr("Designer Project Files (*.%1)").arg(ProjectSuffix);
}


void critical(QWidget *parent, const QString &title, const QString &text)
{
    Prompter::current().tell(parent, Prompter::Icon::Critical, title, text);
}

} // namespace

ProjectManagementUI::ProjectManagementUI(PresetManager *presetManager, QWidget *parent)
    : QObject(parent),
      m_presetManager(presetManager),
      m_parentWidget(parent),
      m_recentProjectsMenu(new QMenu(tr("Recent Projects"), parent)),
      m_recentlyUsedDir(documentsFolder()),
      m_dddExportDir(documentsFolder()),
      m_openFileChooser([](QWidget *p, const QString &caption, const QString &dir, const QString &filter) {
          return QFileDialog::getOpenFileName(p, caption, dir, filter);
      }),
      m_saveFileChooser(&ZanGui::getSaveFileName),
      m_importDialogRunner([](PresetImportDialog &dialog) { return dialog.exec(); })
{
    connect(presetManager, &PresetManager::projectSmudged, this, &ProjectManagementUI::smudgeProject);
    connect(presetManager, &PresetManager::workingPresetWriteFailed, this,
            &ProjectManagementUI::onWorkingPresetWriteFailed);
}

ProjectManagementUI::~ProjectManagementUI() = default;

void ProjectManagementUI::smudgeProject()
{
    if (m_isProjectDirty)
        return;
    m_isProjectDirty = true;
    emit projectStateChanged();
    // The working database keeps the edits through a crash; so must the flag that they are unsaved, with
    // the file they belong to (an older name would take them at the next save).
    QSettings settings;
    settings.setValue(QStringLiteral("projectFnam"), m_projectFnam);
    settings.setValue(QStringLiteral("isProjectDirty"), true);
}

void ProjectManagementUI::setProject(const QString &fnam, bool dirty)
{
    m_projectFnam = fnam;
    m_isProjectDirty = dirty;
    emit projectStateChanged();
}

ProjectManagementUI::Asked ProjectManagementUI::askToSaveThen(const std::function<void()> &proceed)
{
    if (!m_isProjectDirty) {
        proceed();
        return Asked::Proceeded;
    }
    const QString text = m_projectFnam.isEmpty()
                             ? tr("What would you like to do with the current application state?")
                             : tr("What would you like to do with the current project \"%1\"?").arg(currentProjectTitle());
    Prompter::Box box;
    box.icon = Prompter::Icon::Question;
    box.title = tr("Save current project?");
    box.text = text;
    box.buttons = {{tr("Save"), Prompter::Role::Accept},
                   {tr("Discard"), Prompter::Role::Destructive},
                   {tr("Cancel"), Prompter::Role::Reject}};
    box.defaultButton = 0;
    switch (Prompter::current().show(m_parentWidget, box)) {
    case 0: {
        auto proceeded = std::make_shared<bool>(false);
        auto then = [proceed, proceeded] {
            *proceeded = true;
            proceed();
        };
        if (m_projectFnam.isEmpty())
            saveProjectAsThen(then);
        else
            saveProjectThen(then);
        return *proceeded ? Asked::Proceeded : Asked::Deferred;
    }
    case 1:
        proceed();
        return Asked::Proceeded;
    default:
        return Asked::Cancelled;
    }
}

bool ProjectManagementUI::newProject(bool omitClear)
{
    return askToSaveThen([this, omitClear] {
               if (!omitClear)
                   m_presetManager->clearProject();
               setProject(QString(), false);
           })
           != Asked::Cancelled;
}

void ProjectManagementUI::openProject()
{
    askToSaveThen([this] {
        const QString file = m_openFileChooser(m_parentWidget, tr("Load Project"), m_recentlyUsedDir.absolutePath(),
                                               projectFilter());
        if (file.isEmpty())
            return;
        if (tryOpenFile(file) == OpenResult::Opened)
            addFileToRecentProjects(QFileInfo(m_projectFnam), Where::First);
    });
}

void ProjectManagementUI::openProjectFile(const QString &fnam, bool isInternalFile)
{
    askToSaveThen([this, fnam, isInternalFile] {
        if (tryOpenFile(fnam) == OpenResult::Failed)
            return;
        if (isInternalFile) {
            m_projectFnam.clear();
            emit projectStateChanged();
        } else {
            addFileToRecentProjects(QFileInfo(m_projectFnam), Where::First);
        }
    });
}

void ProjectManagementUI::onRecentEntryTriggered(QAction *entry, const QFileInfo &file)
{
    askToSaveThen([this, entry, file] {
        if (tryOpenFile(entry->property("file").toString()) == OpenResult::Opened)
            addFileToRecentProjects(file, Where::First);
        else
            removeAndDeleteAction(entry);
    });
}

ProjectManagementUI::OpenResult ProjectManagementUI::tryOpenFile(const QString &fnam)
{
    m_recentlyUsedDir.setPath(fnam);
    const Qel::DbManager::VerifyResult verified = Qel::DbManager::verifyFile(m_presetManager->deviceConfigRepo(), fnam);
    const QString title = tr("Error Opening Project");
    switch (verified.fileState) {
    case Qel::DbManager::Okay:
        break;
    case Qel::DbManager::InvalidPresets:
        critical(m_parentWidget, title,
                 tr("Sorry, but I cannot fully understand the format of the selected project file \"%1\".").arg(fnam));
        return OpenResult::Failed;
    case Qel::DbManager::CannotBeOpened:
        critical(m_parentWidget, title, tr("Sorry, but the selected project file \"%1\" could not be read.").arg(fnam));
        return OpenResult::Failed;
    case Qel::DbManager::NewerVersion:
        critical(m_parentWidget, title,
                 tr("The selected project file \"%1\" stems from a newer version of this software and cannot be opened "
                    "by this version.<ul><li>File version of \"%1\": %2</li><li>File version supported by this "
                    "software: %3</li></ul>")
                     .arg(fnam)
                     .arg(verified.fileVersion)
                     .arg(Qel::ProjectFileVersion));
        return OpenResult::Failed;
    default:
        critical(m_parentWidget, title,
                 tr("Sorry, but the selected project file \"%1\" is not in a format that I can understand.").arg(fnam));
        return OpenResult::Failed;
    }
    if (Qel::isSpecialVendorId(verified.vendorId) && verified.modelId != GenericModelId) {
        critical(m_parentWidget, tr("Model Not Supported"),
                 tr("This software version does not support the vendor/model assigned to this project. However, you "
                    "may choose to <i>import presets</i> instead."));
        return OpenResult::Failed;
    }
    if (!m_presetManager->beginOpenProject(fnam)) {
        critical(m_parentWidget, tr("Error opening project"),
                 tr("Sorry, but the selected project file \"%1\" could not be opened.").arg(fnam));
        return OpenResult::Failed;
    }
    m_projectFnam = QFileInfo(fnam).absoluteFilePath();
    qCDebug(lcApp) << "Opened Project. projectPath:" << m_projectFnam;
    const bool repaired = m_presetManager->endOpenProject();
    if (repaired)
        Prompter::current().tell(m_parentWidget, Prompter::Icon::Warning, tr("Presets are Auto-Repaired"),
                                 tr("Some of the Presets in this Project were adapted to the current format. They "
                                    "were probably generated by an older software version. Please verify that all "
                                    "of the settings are as desired!"));
    setProject(m_projectFnam, false);
    if (repaired) {
        m_isProjectDirty = true;
        emit projectStateChanged();
    }
    return OpenResult::Opened;
}

void ProjectManagementUI::saveProject()
{
    saveProjectThen([] {});
}

void ProjectManagementUI::saveProjectThen(std::function<void()> proceed)
{
    const QString fnam = m_projectFnam;
    m_presetManager->saveProject(
        fnam,
        [this, fnam, proceed] {
            m_isProjectDirty = false;
            emit projectStateChanged();
            qCDebug(lcApp) << "Saved Project" << fnam;
            proceed();
        },
        [this, fnam] {
            qCWarning(lcApp) << "Failed to save project to" << fnam;
            critical(m_parentWidget, tr("Error saving project"),
                     tr("Sorry, but the project \"%1\" could not be saved.").arg(fnam));
            m_projectFnam.clear();
            emit projectStateChanged();
        });
}

void ProjectManagementUI::saveProjectAs()
{
    saveProjectAsThen([] {});
}

void ProjectManagementUI::saveProjectAsThen(std::function<void()> proceed)
{
    const QString file =
        m_saveFileChooser(m_parentWidget, tr("Save Project"), existingStart(m_recentlyUsedDir.absolutePath()), projectFilter());
    if (file.isEmpty())
        return;
    m_recentlyUsedDir.setPath(file);
    m_presetManager->saveProject(
        file,
        [this, file, proceed] {
            qCDebug(lcApp) << "Saved Project as" << m_projectFnam;
            setProject(QFileInfo(file).absoluteFilePath(), false);
            addFileToRecentProjects(QFileInfo(file), Where::First);
            proceed();
        },
        [this, file] {
            qCWarning(lcApp) << "Failed to save project" << file;
            critical(m_parentWidget, tr("Error saving project"),
                     tr("Sorry, but the selected project file \"%1\" could not be written.").arg(file));
        });
}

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
    if (Prompter::current().show(m_parentWidget, box) == 0)
        saveProjectAs();
}

void ProjectManagementUI::exportDdd()
{
    const QString proposal = QDir(existingStart(m_dddExportDir.absolutePath())).absoluteFilePath(currentProjectTitle());
    const QString suffix = QStringLiteral("ddd");
    const QString file = m_saveFileChooser(m_parentWidget, tr("Export DDD"), proposal,
                                           tr("Device Definition Data v%1 (*.%2)").arg(Qel::ProjectFileVersion).arg(suffix));
    if (file.isEmpty())
        return;
    m_dddExportDir = QFileInfo(file).absoluteDir();
    const QString upper = suffix.toUpper();
    m_presetManager->exportDdd(file, [this, file, upper](Qel::ExportErrorCode code) {
        switch (code) {
        case Qel::ExportErrorCode::Success:
            qCDebug(lcApp) << "Exported project to" << file;
            return;
        case Qel::ExportErrorCode::CannotReplaceTarget:
            qCDebug(lcApp) << "Failed to overwrite DDD" << file;
            critical(m_parentWidget, tr("Error Overwriting %1").arg(upper),
                     tr("Failed to write to the given filename. Are you trying to overwrite a file which is currently "
                        "in use?"));
            return;
        default:
            qCWarning(lcApp) << "Failed to export DDD" << file;
            critical(m_parentWidget, tr("Error Exporting %1").arg(upper),
                     tr("Something went wrong when trying to write the %1.").arg(upper));
        }
    });
}

void ProjectManagementUI::importPresets()
{
    if (!QFileInfo(m_recentlyUsedDir.absolutePath()).isDir())
        m_recentlyUsedDir.setPath(QFileInfo(m_recentlyUsedDir.absolutePath()).absolutePath());
    PresetImportDialog dialog(m_presetManager->deviceConfigRepo(), m_presetManager->currentDeviceTypeId(),
                              m_recentlyUsedDir.absolutePath(), m_parentWidget);
    if (m_importDialogRunner(dialog) != QDialog::Accepted || dialog.selectedFile().isEmpty())
        return;
    m_recentlyUsedDir.setPath(dialog.selectedFile());
    const QSet<int> ids = dialog.selectedPresetIds();
    qCDebug(lcApp) << "Importing from" << dialog.selectedFile() << ": Presets" << ids;
    if (const Qel::DbManager *source = dialog.selectedProjectDb())
        m_presetManager->importPresetsFromDb(source, ids);
}

bool ProjectManagementUI::trySwitchDeviceId(Zan::DeviceTypeId id)
{
    const bool convertible = m_presetManager->canConvertTo(id);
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
    const int answer = Prompter::current().show(m_parentWidget, box);
    const QString chosen = answer >= 0 && answer < box.buttons.size() ? box.buttons.at(answer).text : QString();
    if (chosen == convert) {
        qCDebug(lcApp).noquote() << "Picked convert to" << QStringLiteral("0x%1").arg(id, 0, 16);
        m_presetManager->setCurrentDeviceTypeId(id);
        return true;
    }
    if (chosen != startNew)
        return false;
    // Clean once the new project stands: switching and clearing change the settings, which smudge.
    return askToSaveThen([this, id] {
               m_presetManager->setCurrentDeviceTypeId(id);
               m_presetManager->clearProject();
               setProject(QString(), false);
           })
           != Asked::Cancelled;
}

void ProjectManagementUI::addFileToRecentProjects(const QFileInfo &file, Where where)
{
    bool created = false;
    QAction *entry = RecentFilesMenu::placeEntry(
        m_recentProjectsMenu, file, where == Where::First ? RecentFilesMenu::Place::Top : RecentFilesMenu::Place::Bottom,
        &created);
    if (created)
        connect(entry, &QAction::triggered, this, [this, entry, file] { onRecentEntryTriggered(entry, file); });
}

void ProjectManagementUI::removeAndDeleteAction(QAction *entry)
{
    RecentFilesMenu::removeEntry(m_recentProjectsMenu, entry);
}

void ProjectManagementUI::setCurrentProjectIfExists(const QFileInfo &file, bool dirty)
{
    if (!file.exists())
        return;
    setProject(file.canonicalFilePath(), false);
    if (dirty) {
        m_isProjectDirty = true;
        emit projectStateChanged();
    }
}

QString ProjectManagementUI::currentProjectTitle() const
{
    if (m_projectFnam.isEmpty())
        return {};
    QString title = QFileInfo(m_projectFnam).fileName();
    if (title.endsWith(ProjectSuffix))
        title.chop(ProjectSuffix.size() + 1);
    return title;
}

void ProjectManagementUI::notifyWorkingProjectSynced()
{
    m_isProjectDirty = false;
    emit projectStateChanged();
}

void ProjectManagementUI::saveStateToSettings() const
{
    QSettings settings;
    settings.setValue(QStringLiteral("projectFnam"), m_projectFnam);
    settings.setValue(QStringLiteral("recentlyUsedPath"), m_recentlyUsedDir.absolutePath());
    settings.setValue(QStringLiteral("isProjectDirty"), m_isProjectDirty);
    settings.setValue(QStringLiteral("dddExportPath"), m_dddExportDir.absolutePath());
    const QList<QAction *> entries = m_recentProjectsMenu->actions();
    settings.beginWriteArray(QStringLiteral("recentProjects"), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("file"), entries.at(i)->property("file"));
    }
    settings.endArray();
}

void ProjectManagementUI::restoreStateFromSettings()
{
    QSettings settings;
    const QString fnam = settings.value(QStringLiteral("projectFnam"), m_projectFnam).toString();
    const bool dirty = settings.value(QStringLiteral("isProjectDirty"), m_isProjectDirty).toBool();
    if (!fnam.isEmpty())
        setCurrentProjectIfExists(QFileInfo(fnam), dirty);
    else if (dirty)
        setProject(QString(), true); // untitled work in the working database
    m_recentlyUsedDir.setPath(settings.value(QStringLiteral("recentlyUsedPath"), m_recentlyUsedDir.absolutePath()).toString());
    m_dddExportDir.setPath(settings.value(QStringLiteral("dddExportPath"), m_dddExportDir.absolutePath()).toString());
    const int n = settings.beginReadArray(QStringLiteral("recentProjects"));
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        addFileToRecentProjects(QFileInfo(settings.value(QStringLiteral("file")).toString()), Where::Last);
    }
    settings.endArray();
}
