#include "app/system/editors/systemprojectmanagementui.h"

#include "app/common/kepconfig.h"
#include "app/common/prompter.h"
#include "app/common/recentfilesmenu.h"
#include "app/logging.h"

#include "qel/scenario/projectoperations.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "zangui/dialogs/savefiledialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString SettingsGroup = QStringLiteral("system");

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString projectFilter()
{
    return SystemProjectManagementUI::tr("%1 (*.%2)").arg(Config::Kep::ProjectFileDescription,
                                                          Config::Kep::ProjectFileSuffix);
}

void critical(QWidget *parent, const QString &title, const QString &text)
{
    Prompter::current().tell(parent, Prompter::Icon::Critical, title, text);
}

bool warningAccepted(QWidget *parent, const QString &title, const QString &text)
{
    Prompter::Box box;
    box.icon = Prompter::Icon::Warning;
    box.title = title;
    box.text = text;
    box.buttons = {{SystemProjectManagementUI::tr("OK"), Prompter::Role::Accept},
                   {SystemProjectManagementUI::tr("Cancel"), Prompter::Role::Reject}};
    box.defaultButton = 0;
    return Prompter::current().show(parent, box) == 0;
}

// The folder a save-as dialog starts in: for a file path its folder, for a folder the one above.
QString folderAbove(const QDir &path)
{
    return QFileInfo(path.absolutePath()).absolutePath();
}

} // namespace

SystemProjectManagementUI::SystemProjectManagementUI(Qel::ScenarioDbManager *manager, QWidget *window)
    : QObject(window),
      m_manager(manager),
      m_window(window),
      m_recentProjectsMenu(new QMenu(tr("Recent Projects"), window)),
      m_recentlyUsedPath(documentsFolder()),
      m_openFileChooser([](QWidget *p, const QString &caption, const QString &dir, const QString &filter) {
          return QFileDialog::getOpenFileName(p, caption, dir, filter);
      }),
      m_saveFileChooser(&ZanGui::getSaveFileName),
      m_readonlyMaker([manager](const QString &fileName) { return Qel::makeReadonlyDbManagerForFnam(*manager, fileName); })
{
    Q_ASSERT(manager);
    connect(manager, &Qel::ScenarioDbManager::userChange, this, &SystemProjectManagementUI::smudgeProject);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SystemProjectManagementUI::saveStateToSettings);
    restoreStateFromSettings();
}

SystemProjectManagementUI::~SystemProjectManagementUI() = default;

QString SystemProjectManagementUI::currentProjectTitle() const
{
    if (m_projectFnam.isEmpty())
        return QString();
    QString name = QFileInfo(m_projectFnam).fileName();
    const QString suffix = QLatin1Char('.') + Config::Kep::ProjectFileSuffix;
    if (name.endsWith(suffix))
        name.chop(suffix.size());
    return name;
}

void SystemProjectManagementUI::smudgeProject()
{
    if (m_isProjectDirty)
        return;
    m_isProjectDirty = true;
    emit projectStateChanged();
    saveStateToSettings();
}

void SystemProjectManagementUI::notifyWorkingProjectSynced()
{
    m_isProjectDirty = false;
    emit projectStateChanged();
}

void SystemProjectManagementUI::saveStateToSettings() const
{
    QSettings settings;
    qCDebug(lcApp) << "Saving settings to" << settings.fileName();
    settings.beginGroup(SettingsGroup);
    settings.setValue(QStringLiteral("projectFnam"), m_projectFnam);
    settings.setValue(QStringLiteral("recentlyUsedPath"), m_recentlyUsedPath.absolutePath());
    settings.setValue(QStringLiteral("isProjectDirty"), m_isProjectDirty);
    const QList<QAction *> entries = m_recentProjectsMenu->actions();
    settings.beginWriteArray(QStringLiteral("recentProjects"), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("file"), entries.at(i)->property("file"));
    }
    settings.endArray();
    settings.endGroup();
}

void SystemProjectManagementUI::restoreStateFromSettings()
{
    QSettings settings;
    qCDebug(lcApp) << "Restoring settings from" << settings.fileName();
    settings.beginGroup(SettingsGroup);
    setCurrentProjectIfExists(QFileInfo(settings.value(QStringLiteral("projectFnam"), m_projectFnam).toString()),
                              settings.value(QStringLiteral("isProjectDirty"), m_isProjectDirty).toBool());
    m_recentlyUsedPath.setPath(settings.value(QStringLiteral("recentlyUsedPath"), documentsFolder()).toString());
    const int n = settings.beginReadArray(QStringLiteral("recentProjects"));
    QStringList files;
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        files.append(settings.value(QStringLiteral("file")).toString());
    }
    settings.endArray();
    settings.endGroup();
    for (const QString &file : qAsConst(files))
        addFileToRecentProjects(QFileInfo(file), Where::Bottom);
}

void SystemProjectManagementUI::setCurrentProjectIfExists(const QFileInfo &file, bool dirty)
{
    // The stored dirty flag comes back with or without a file: the working database keeps the unsaved
    // work either way, and a clean flag would let it be replaced without a question.
    if (file.exists())
        m_projectFnam = file.canonicalFilePath();
    else
        m_projectFnam.clear();
    m_isProjectDirty = dirty;
    emit projectStateChanged();
}

void SystemProjectManagementUI::addFileToRecentProjects(const QFileInfo &file, Where where)
{
    bool created = false;
    QAction *entry = RecentFilesMenu::placeEntry(
        m_recentProjectsMenu, file, where == Where::Top ? RecentFilesMenu::Place::Top : RecentFilesMenu::Place::Bottom,
        &created);
    if (created)
        connect(entry, &QAction::triggered, this, [this, entry, file] { onRecentEntryTriggered(entry, file); });
}

void SystemProjectManagementUI::removeAndDeleteAction(QAction *entry)
{
    RecentFilesMenu::removeEntry(m_recentProjectsMenu, entry);
}

void SystemProjectManagementUI::onRecentEntryTriggered(QAction *entry, const QFileInfo &file)
{
    if (m_isProjectDirty && !askUserIfCurrentProjectIsToBeSaved())
        return;
    switch (tryOpenFile(entry->property("file").toString())) {
    case OpenResult::Opened:
        addFileToRecentProjects(file, Where::Top);
        break;
    case OpenResult::Failed:
        removeAndDeleteAction(entry);
        break;
    case OpenResult::Declined:
        break;
    }
}

bool SystemProjectManagementUI::askUserIfCurrentProjectIsToBeSaved()
{
    Prompter::Box box;
    box.icon = Prompter::Icon::Question;
    box.title = tr("Save current project?");
    box.text = m_projectFnam.isEmpty()
                   ? tr("What would you like to do with the current application state?")
                   : tr("What would you like to do with the current project \"%1\"?").arg(currentProjectTitle());
    box.buttons = {{tr("Save"), Prompter::Role::Accept},
                   {tr("Discard"), Prompter::Role::Destructive},
                   {tr("Cancel"), Prompter::Role::Reject}};
    box.defaultButton = 0;
    switch (Prompter::current().show(m_window, box)) {
    case 0:
        // Going on after a failed or cancelled save would replace the unsaved work.
        return m_projectFnam.isEmpty() ? writeProjectAs() : writeCurrentProject();
    case 1:
        return true;
    default:
        return false;
    }
}

bool SystemProjectManagementUI::newProject()
{
    if (m_isProjectDirty && !askUserIfCurrentProjectIsToBeSaved())
        return false;
    Qel::clearProject(*m_manager);
    m_projectFnam.clear();
    m_isProjectDirty = false;
    emit projectStateChanged();
    saveStateToSettings();
    return true;
}

void SystemProjectManagementUI::saveProject()
{
    writeCurrentProject();
}

bool SystemProjectManagementUI::writeCurrentProject()
{
    const QString fnam = m_projectFnam;
    Q_ASSERT(!fnam.isEmpty());
    if (Qel::writeProject(*m_manager, fnam)) {
        m_isProjectDirty = false;
        emit projectStateChanged();
        saveStateToSettings();
        qCDebug(lcApp) << "Saved Project" << fnam;
        return true;
    }
    qCWarning(lcApp) << "Failed to save project to" << fnam;
    critical(m_window, tr("Error saving project"), tr("Sorry, but the project \"%1\" could not be saved.").arg(fnam));
    m_projectFnam.clear();
    emit projectStateChanged();
    return false;
}

void SystemProjectManagementUI::saveProjectAs()
{
    writeProjectAs();
}

bool SystemProjectManagementUI::writeProjectAs()
{
    const QString scenarioName = m_manager->scenario() ? m_manager->scenario()->get(QStringLiteral("name")).toString()
                                                       : QString();
    const QString proposal = QDir(folderAbove(m_recentlyUsedPath))
                                 .absoluteFilePath(scenarioName + QLatin1Char('.') + Config::Kep::ProjectFileSuffix);
    const QString chosen = m_saveFileChooser(m_window, tr("Save Project"), proposal, projectFilter());
    if (chosen.isEmpty())
        return false;
    m_recentlyUsedPath.setPath(chosen);
    if (!Qel::writeProject(*m_manager, chosen)) {
        qCWarning(lcApp) << "Failed to save project" << chosen;
        critical(m_window, tr("Error saving project"),
                 tr("Sorry, but the project could not be written to \"%1\".").arg(chosen));
        return false;
    }
    qCDebug(lcApp) << "Saved Project as" << chosen;
    m_projectFnam = QFileInfo(chosen).absoluteFilePath();
    m_isProjectDirty = false;
    emit projectStateChanged();
    addFileToRecentProjects(QFileInfo(chosen), Where::Top);
    saveStateToSettings();
    return true;
}

void SystemProjectManagementUI::openProject()
{
    if (m_isProjectDirty && !askUserIfCurrentProjectIsToBeSaved())
        return;
    const QString file =
        m_openFileChooser(m_window, tr("Load Project"), m_recentlyUsedPath.absolutePath(), projectFilter());
    if (file.isEmpty())
        return;
    if (tryOpenFile(file) != OpenResult::Opened)
        return;
    addFileToRecentProjects(QFileInfo(m_projectFnam), Where::Top);
    saveStateToSettings();
}

bool SystemProjectManagementUI::openProjectFile(const QString &fileName, bool isTemporary)
{
    if (m_isProjectDirty && !askUserIfCurrentProjectIsToBeSaved())
        return false;
    if (isTemporary) {
        if (tryOpenTempFile(fileName) != OpenResult::Opened)
            return false;
        saveStateToSettings();
        return true;
    }
    if (tryOpenFile(fileName) != OpenResult::Opened)
        return false;
    addFileToRecentProjects(QFileInfo(m_projectFnam), Where::Top);
    saveStateToSettings();
    return true;
}

SystemProjectManagementUI::OpenResult SystemProjectManagementUI::tryOpenFile(const QString &fileName)
{
    qCDebug(lcApp) << "Trying to open" << fileName << "...";
    m_recentlyUsedPath.setPath(fileName);
    using State = Qel::ScenarioDbManager::FileState;
    const State state = Qel::fileState(*m_readonlyMaker(fileName));
    const QString errorOpening = tr("Error Opening Project");
    const QString failedToOpen = tr("Failed to Open Project");
    switch (state) {
    case State::Okay:
        break;
    case State::Legacy:
        if (!warningAccepted(m_window, tr("Importing Legacy File"),
                             tr("The file you're opening was created with a prehistoric version version of this "
                                "software. Since then, the application structure has undergone a few changes. "
                                "Probably, not everything will be imported correctly. Do you still want to go on?")))
            return OpenResult::Declined;
        break;
    case State::PresetsBroken:
        if (!warningAccepted(m_window, tr("File Contains Broken Presets"),
                             tr("Some of the presets in the local library are broken or refer to device versions "
                                "that are not compatible with those installed. You may still open the project, but "
                                "those presets won't be accessible.")))
            return OpenResult::Declined;
        break;
    case State::NotOpen:
        critical(m_window, errorOpening, tr("The selected project file \"%1\" could not be opened.").arg(fileName));
        return OpenResult::Failed;
    case State::Damaged:
        critical(m_window, errorOpening,
                 tr("The selected project file \"%1\" is damaged. Nothing of it has been read.").arg(fileName));
        return OpenResult::Failed;
    case State::DefinitionsMissing:
        critical(m_window, failedToOpen,
                 tr("The project requires device definitions which are currently not installed."));
        return OpenResult::Failed;
    case State::DefinitionsIncompatible:
        critical(m_window, failedToOpen,
                 tr("The project is based on device definitions that are incompatible to those installed in the "
                    "application."));
        return OpenResult::Failed;
    case State::TooNew:
        critical(m_window, errorOpening,
                 tr("The selected project file \"%1\" was written by a newer version of this application. Update "
                    "the application to open it.")
                     .arg(fileName));
        return OpenResult::Failed;
    default:
        critical(m_window, errorOpening,
                 tr("The selected project file \"%1\" is not in a format understood by this application version.")
                     .arg(fileName));
        return OpenResult::Failed;
    }
    if (!Qel::readProject(*m_manager, fileName)) {
        critical(m_window, tr("Error Reading Project"),
                 tr("The application failed to read the project file \"%1\".").arg(fileName));
        return OpenResult::Failed;
    }
    m_projectFnam = QFileInfo(fileName).absoluteFilePath();
    qCDebug(lcApp) << "Opened Project. projectPath:" << m_projectFnam;
    m_isProjectDirty = false;
    emit projectStateChanged();
    return OpenResult::Opened;
}

SystemProjectManagementUI::OpenResult SystemProjectManagementUI::tryOpenTempFile(const QString &fileName)
{
    if (!Qel::readProject(*m_manager, fileName)) {
        critical(m_window, tr("Error Importing Project"),
                 tr("The application failed to read the temporary project file \"%1\".").arg(fileName));
        return OpenResult::Failed;
    }
    qCDebug(lcApp) << "Opened tmp project:" << fileName;
    m_projectFnam.clear();
    m_isProjectDirty = false;
    emit projectStateChanged();
    return OpenResult::Opened;
}
