/*
 * Tracks which file the working document belongs to and whether it has unsaved changes. The
 * commands new, open and open recent pass the rest of their work as a function to askToSaveThen,
 * which runs it at once, after a successful save, or not at all. Reading and writing go through
 * the module's hooks, and their outcome decides whether the file name, the changed mark and the
 * recent entries are updated. That state is written to the module's settings group, from which the
 * constructor restores it.
 */
#include "app/common/projectfiles.h"

#include "app/common/prompter.h"
#include "app/common/recentfilesmenu.h"
#include "app/logging.h"

#include "zangui/dialogs/savefiledialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Saving and restoring share these keys; changing one leaves the values already stored under the
// old name unread.
const QString FnamKey = QStringLiteral("projectFnam");
const QString DirtyKey = QStringLiteral("isProjectDirty");
const QString RecentPathKey = QStringLiteral("recentlyUsedPath");
const QString RecentKey = QStringLiteral("recentProjects");
const QString FileKey = QStringLiteral("file");

// INI files hold booleans as "true" and "false"; anything else leaves the fallback.
bool storedBool(const QSettings &settings, const QString &key, bool fallback)
{
    const QVariant stored = settings.value(key);
    if (!stored.isValid())
        return fallback;
    // A native boolean also converts to "true" or "false". A stored "1" matches neither and gives
    // the fallback.
    const QString text = stored.toString();
    if (text == QLatin1String("true"))
        return true;
    return text == QLatin1String("false") ? false : fallback;
}

// Settings already inside the module's group. The group is left when the object is destroyed, so
// users keep it short-lived and call no endGroup.
class GroupSettings : public QSettings
{
public:
    explicit GroupSettings(const QString &group)
    {
        if (!group.isEmpty())
            beginGroup(group);
    }
};

} // namespace

// The initial values, an untitled unchanged project and the documents folder, also serve as the
// fallbacks for keys that the settings lack, so they must be in place before restoreCommonState
// runs.
ProjectFiles::ProjectFiles(const Kind &kind, QWidget *window)
    : QObject(window),
      m_kind(kind),
      m_window(window),
      m_recentProjectsMenu(new QMenu(tr("Recent Projects"), window)),
      m_recentlyUsedDir(documentsFolder()),
      m_openFileChooser([](QWidget *p, const QString &caption, const QString &dir, const QString &filter) {
          return QFileDialog::getOpenFileName(p, caption, dir, filter);
      }),
      m_saveFileChooser(&ZanGui::getSaveFileName)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ProjectFiles::saveStateToSettings);
    GroupSettings settings(m_kind.settingsGroup);
    restoreCommonState(settings);
}

ProjectFiles::~ProjectFiles() = default;

QString ProjectFiles::currentProjectTitle() const
{
    if (m_projectFnam.isEmpty())
        return {};
    QString name = QFileInfo(m_projectFnam).fileName();
    // With the suffix "abc", "plan.v2.abc" becomes "plan.v2". The comparison is case-sensitive, so
    // "plan.ABC" keeps its ending.
    const QString suffix = QLatin1Char('.') + m_kind.suffix;
    if (name.endsWith(suffix))
        name.chop(suffix.size());
    return name;
}

// Both values are set before the signal, so listeners never see the new name with the old mark.
// Nothing is stored here; callers that need it call saveStateToSettings afterwards.
void ProjectFiles::setProject(const QString &fileName, bool dirty)
{
    m_projectFnam = fileName;
    m_isProjectDirty = dirty;
    emit projectStateChanged();
}

void ProjectFiles::smudgeProject()
{
    // Repeated edits end here: the signal and the settings write happen just on the step from
    // unchanged to changed.
    if (m_isProjectDirty)
        return;
    m_isProjectDirty = true;
    emit projectStateChanged();
    // The working database keeps the edits through a crash; so must the mark that they are unsaved.
    saveStateToSettings();
}

// The file name stays as it is, and the cleared mark reaches the settings with the next
// saveStateToSettings.
void ProjectFiles::notifyWorkingProjectSynced()
{
    m_isProjectDirty = false;
    emit projectStateChanged();
}

ProjectFiles::Asked ProjectFiles::askToSaveThen(const std::function<void()> &proceed)
{
    if (!m_isProjectDirty) {
        proceed();
        return Asked::Proceeded;
    }
    Prompter::Box box;
    box.icon = Prompter::Icon::Question;
    box.title = tr("Save current project?");
    box.text = m_projectFnam.isEmpty()
                   ? tr("What would you like to do with the current application state?")
                   : tr("What would you like to do with the current project \"%1\"?").arg(currentProjectTitle());
    // The order fixes the case numbers below: 0 saves, 1 discards, and the rest, including -1 from
    // a closed box, cancels.
    box.buttons = {{tr("Save"), Prompter::Role::Accept},
                   {tr("Discard"), Prompter::Role::Destructive},
                   {tr("Cancel"), Prompter::Role::Reject}};
    box.defaultButton = 0;
    switch (Prompter::current().show(m_window, box)) {
    case 0: {
        // Stays Deferred while the save runs on; Cancelled once it failed or its file dialog was cancelled.
        auto outcome = std::make_shared<Asked>(Asked::Deferred);
        auto then = [proceed, outcome] {
            *outcome = Asked::Proceeded;
            proceed();
        };
        auto stopped = [outcome] { *outcome = Asked::Cancelled; };
        if (m_projectFnam.isEmpty())
            saveProjectAsThen(then, stopped);
        else
            saveProjectThen(then, stopped);
        // If writeProject reports before it returns, the outcome is already Proceeded or Cancelled
        // here. Otherwise it is still Deferred, and the shared pointer keeps it alive for the
        // callbacks that set it later.
        return *outcome;
    }
    case 1:
        proceed();
        return Asked::Proceeded;
    default:
        return Asked::Cancelled;
    }
}

bool ProjectFiles::askUserIfCurrentProjectIsToBeSaved()
{
    // A deferred save counts as false: the caller has to stop, and since the continuation is empty
    // nothing resumes its command when the save ends.
    return askToSaveThen([] {}) == Asked::Proceeded;
}

bool ProjectFiles::startNewProject(const std::function<void()> &clear)
{
    // clear runs before setProject, so a changed mark set while the document is being emptied is
    // reset. The result is true for a deferred save too, where clear has yet to run.
    return askToSaveThen([this, clear] {
               clear();
               setProject(QString(), false);
               saveStateToSettings();
           })
           != Asked::Cancelled;
}

void ProjectFiles::saveProject()
{
    saveProjectThen([] {}, [] {});
}

void ProjectFiles::saveProjectThen(std::function<void()> proceed, std::function<void()> stopped)
{
    // The name is copied because the callback may run after this method has returned. The project
    // must have a file here; askToSaveThen sends untitled ones to saveProjectAsThen.
    const QString fnam = m_projectFnam;
    Q_ASSERT(!fnam.isEmpty());
    writeProject(fnam, [this, fnam, proceed, stopped](bool written) {
        // A failed write leaves the changed mark set, so the next command that replaces the
        // document asks again.
        if (!written) {
            qCWarning(lcApp) << "Failed to save project to" << fnam;
            Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("Error saving project"),
                                     tr("Sorry, but the project \"%1\" could not be saved.").arg(fnam));
            // Untitled and still changed: Save stays off until a file is chosen again.
            m_projectFnam.clear();
            emit projectStateChanged();
            stopped();
            return;
        }
        setProject(m_projectFnam, false);
        saveStateToSettings();
        qCDebug(lcApp) << "Saved Project" << fnam;
        proceed();
    });
}

void ProjectFiles::saveProjectAs()
{
    saveProjectAsThen([] {}, [] {});
}

// Unlike saveProjectThen, a failed write here keeps the previous file name, because the chosen
// file becomes the project's file just after it has been written.
void ProjectFiles::saveProjectAsThen(std::function<void()> proceed, std::function<void()> stopped)
{
    const QString chosen = m_saveFileChooser(m_window, tr("Save Project"), saveAsProposal(), m_kind.filter);
    if (chosen.isEmpty()) {
        stopped();
        return;
    }
    // This holds the path of the file itself, not of its folder, and it is set even if the write
    // then fails. openProject passes it to the file chooser as the starting point.
    m_recentlyUsedDir.setPath(chosen);
    writeProject(chosen, [this, chosen, proceed, stopped](bool written) {
        if (!written) {
            qCWarning(lcApp) << "Failed to save project" << chosen;
            Prompter::current().tell(m_window, Prompter::Icon::Critical, tr("Error saving project"),
                                     m_kind.saveAsFailedText.arg(chosen));
            stopped();
            return;
        }
        qCDebug(lcApp) << "Saved Project as" << chosen;
        // An absolute path keeps the stored name valid when a later run starts in another working
        // directory.
        setProject(QFileInfo(chosen).absoluteFilePath(), false);
        addFileToRecentProjects(QFileInfo(chosen), Where::Top);
        saveStateToSettings();
        proceed();
    });
}

void ProjectFiles::openProject()
{
    askToSaveThen([this] {
        // The file is chosen inside the continuation, so the user settles the unsaved work first
        // and sees no file dialog after cancelling.
        const QString file =
            m_openFileChooser(m_window, tr("Load Project"), m_recentlyUsedDir.absolutePath(), m_kind.filter);
        if (file.isEmpty())
            return;
        if (tryOpenFile(file) != OpenResult::Opened)
            return;
        addFileToRecentProjects(QFileInfo(m_projectFnam), Where::Top);
        saveStateToSettings();
    });
}

bool ProjectFiles::openProjectFile(const QString &fileName, bool isTemporary)
{
    // Set later when the question's save runs on after this returns.
    auto opened = std::make_shared<bool>(false);
    askToSaveThen([this, fileName, isTemporary, opened] {
        // A temporary file bypasses tryOpenFile, so it enters neither the recent menu nor the
        // recently used path.
        if (isTemporary) {
            bool repaired = false;
            if (readTemporaryProject(fileName, &repaired) != OpenResult::Opened)
                return;
            qCDebug(lcApp) << "Opened tmp project:" << fileName;
            setProject(QString(), repaired);
        } else {
            if (tryOpenFile(fileName) != OpenResult::Opened)
                return;
            addFileToRecentProjects(QFileInfo(m_projectFnam), Where::Top);
        }
        saveStateToSettings();
        *opened = true;
    });
    return *opened;
}

void ProjectFiles::onRecentEntryTriggered(QAction *entry, const QFileInfo &file)
{
    askToSaveThen([this, entry, file] {
        switch (tryOpenFile(entry->property("file").toString())) {
        case OpenResult::Opened:
            addFileToRecentProjects(file, Where::Top);
            saveStateToSettings();
            break;
        // A file that failed to open loses its entry, while a declined one stays in the menu for
        // another try.
        case OpenResult::Failed:
            removeAndDeleteAction(entry);
            break;
        case OpenResult::Declined:
            break;
        }
    });
}

ProjectFiles::OpenResult ProjectFiles::tryOpenFile(const QString &fileName)
{
    qCDebug(lcApp) << "Trying to open" << fileName << "...";
    m_recentlyUsedDir.setPath(fileName);
    bool repaired = false;
    const OpenResult result = readProject(fileName, &repaired);
    // Until the read succeeds the previous file name and mark stay, so a declined or failed open
    // leaves them untouched.
    if (result != OpenResult::Opened)
        return result;
    m_projectFnam = QFileInfo(fileName).absoluteFilePath();
    qCDebug(lcApp) << "Opened Project. projectPath:" << m_projectFnam;
    setProject(m_projectFnam, false);
    // A repaired document differs from its file and counts as changed. Listeners get a second
    // signal, after the one from setProject.
    if (repaired) {
        m_isProjectDirty = true;
        emit projectStateChanged();
    }
    return OpenResult::Opened;
}

void ProjectFiles::addFileToRecentProjects(const QFileInfo &file, Where where)
{
    bool created = false;
    QAction *entry = RecentFilesMenu::placeEntry(
        m_recentProjectsMenu, file, where == Where::Top ? RecentFilesMenu::Place::Top : RecentFilesMenu::Place::Bottom,
        &created);
    // An entry that was merely moved is connected already; connecting it again would open the file
    // twice for one click.
    if (created)
        connect(entry, &QAction::triggered, this, [this, entry, file] { onRecentEntryTriggered(entry, file); });
}

void ProjectFiles::removeAndDeleteAction(QAction *entry)
{
    RecentFilesMenu::removeEntry(m_recentProjectsMenu, entry);
}

void ProjectFiles::setCurrentProjectIfExists(const QFileInfo &file, bool dirty)
{
    // canonicalFilePath resolves symbolic links and is empty for a missing file. An empty stored
    // name does not exist either and gives an untitled project.
    setProject(file.exists() ? file.canonicalFilePath() : QString(), dirty);
}

void ProjectFiles::saveStateToSettings() const
{
    GroupSettings settings(m_kind.settingsGroup);
    qCDebug(lcApp) << "Saving settings to" << settings.fileName();
    settings.setValue(FnamKey, m_projectFnam);
    settings.setValue(RecentPathKey, m_recentlyUsedDir.absolutePath());
    settings.setValue(DirtyKey, m_isProjectDirty);
    const QList<QAction *> entries = m_recentProjectsMenu->actions();
    // Passing the size records 0 for an empty menu, so a later read does not pick up entries from
    // an earlier, longer list.
    settings.beginWriteArray(RecentKey, entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(FileKey, entries.at(i)->property("file"));
    }
    settings.endArray();
    // The group is still open here, so the module's own values land beside the common ones.
    saveOwnState(settings);
}

void ProjectFiles::restoreStateFromSettings()
{
    GroupSettings settings(m_kind.settingsGroup);
    restoreCommonState(settings);
    restoreOwnState(settings);
}

void ProjectFiles::restoreOwnStateNow()
{
    const GroupSettings settings(m_kind.settingsGroup);
    restoreOwnState(settings);
}

void ProjectFiles::restoreCommonState(QSettings &settings)
{
    qCDebug(lcApp) << "Restoring settings from" << settings.fileName();
    // The current values are the fallbacks, so a missing key changes nothing.
    setCurrentProjectIfExists(QFileInfo(settings.value(FnamKey, m_projectFnam).toString()),
                              storedBool(settings, DirtyKey, m_isProjectDirty));
    m_recentlyUsedDir.setPath(settings.value(RecentPathKey, m_recentlyUsedDir.absolutePath()).toString());
    const int n = settings.beginReadArray(RecentKey);
    QStringList files;
    for (int i = 0; i < n; ++i) {
        settings.setArrayIndex(i);
        files.append(settings.value(FileKey).toString());
    }
    settings.endArray();
    // Stored A, B, C are appended in turn and keep that order; placing each at the top would give
    // C, B, A.
    for (const QString &file : qAsConst(files))
        addFileToRecentProjects(QFileInfo(file), Where::Bottom);
}
