#pragma once

#include <QDir>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QFileInfo;
class QMenu;
class QSettings;
class QWidget;

// The life-cycle of a module's working document and the project file it belongs to: which file that is,
// whether the document changed since it was last saved or opened, the commands new, open, open recent,
// save and save as, the question before unsaved work is replaced, the "Recent Projects" menu, and all of
// it kept in the settings so that a later run (or one after a crash) comes back as this one left it.
// The document itself lives in the module's working database; a module says how it is written, read and
// cleared through the hooks below.
//
// A command that asks to save first goes on only once that save succeeded: going on after a failed or
// cancelled save would replace the unsaved work. Only a change of the document marks it changed.
class ProjectFiles : public QObject
{
    Q_OBJECT

public:
    // Top and First, Bottom and Last are the same places.
    enum class Where { Top, Bottom, First = Top, Last = Bottom };
    enum class OpenResult { Opened, Declined, Failed };

    // What tells the modules' files apart.
    struct Kind
    {
        QString settingsGroup; // empty for the top level
        QString suffix;        // without the dot
        QString filter;        // of the open and save dialogs
        QString saveAsFailedText; // %1 the chosen file
    };

    // Chooses a file (caption, start, filter); empty for none. Tests hand in their own.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                              const QString &filter)>;

    ~ProjectFiles() override;

    void setOpenFileChooser(FileChooser chooser) { m_openFileChooser = std::move(chooser); }
    void setSaveFileChooser(FileChooser chooser) { m_saveFileChooser = std::move(chooser); }

    // Empty for an untitled project; else the file's name without the project suffix.
    QString currentProjectTitle() const;
    QString projectFnam() const { return m_projectFnam; }
    QString currentProjectFnam() const { return m_projectFnam; }
    bool isProjectDirty() const { return m_isProjectDirty; }
    QMenu *recentProjectsMenu() const { return m_recentProjectsMenu; }
    QString recentlyUsedPath() const { return m_recentlyUsedDir.path(); }

    void openProject();
    void saveProject();
    void saveProjectAs();
    // A file handed in from outside; a temporary one (a rescue point) opens untitled. True when opened.
    bool openProjectFile(const QString &fileName, bool isTemporary = false);

    void smudgeProject();
    void notifyWorkingProjectSynced();

    void saveStateToSettings() const;
    void restoreStateFromSettings();

    void addFileToRecentProjects(const QFileInfo &file, Where where);
    // The file becomes the current project with that changed mark; when it is gone the project is
    // untitled and keeps the mark: the working database holds the work either way.
    void setCurrentProjectIfExists(const QFileInfo &file, bool dirty);
    void removeAndDeleteAction(QAction *entry);
    // Asks whether to save the changed project; true when the command that asked may go on now.
    bool askUserIfCurrentProjectIsToBeSaved();
    OpenResult tryOpenFile(const QString &fileName);

signals:
    void projectStateChanged();

protected:
    // Restores the kept state at once: nothing the module does while its window is built may record a
    // state before the one the last run left is back.
    ProjectFiles(const Kind &kind, QWidget *window);

    // Writes the working document to the file and calls done once, now or later, with the outcome.
    virtual void writeProject(const QString &fileName, std::function<void(bool written)> done) = 0;
    // Checks the file and reads it into the working document, with the module's messages; sets
    // *repaired when the read adapted the document (it then counts as changed).
    virtual OpenResult readProject(const QString &fileName, bool *repaired) = 0;
    // Reads a rescue point: the document then belongs to no file, changed when *repaired is set.
    virtual OpenResult readTemporaryProject(const QString &fileName, bool *repaired) = 0;
    // Where the save-as dialog starts.
    virtual QString saveAsProposal() const = 0;
    // Settings of the module's own, in its group. The base's constructor cannot reach the module's
    // restoreOwnState: the module's constructor calls restoreOwnStateNow.
    virtual void saveOwnState(QSettings &) const {}
    virtual void restoreOwnState(const QSettings &) {}
    void restoreOwnStateNow();

    enum class Asked { Proceeded, Deferred, Cancelled };
    // When the project is changed asks whether to save it first, then runs proceed: at once for Discard
    // or an unchanged project, after a successful save for Save (Deferred while the save runs on), never
    // for Cancel, a cancelled file dialog or a failed save (Cancelled when that is known at once).
    Asked askToSaveThen(const std::function<void()> &proceed);
    // The command new: after the question, clear runs, and the project is untitled and unchanged.
    bool startNewProject(const std::function<void()> &clear);

    void setProject(const QString &fileName, bool dirty);
    QWidget *window() const { return m_window; }
    const FileChooser &saveFileChooser() const { return m_saveFileChooser; }
    QDir &recentlyUsedDir() { return m_recentlyUsedDir; }

private:
    void restoreCommonState(QSettings &settings);
    // proceed after a successful write; stopped after a failed one or a cancelled file dialog.
    void saveProjectThen(std::function<void()> proceed, std::function<void()> stopped);
    void saveProjectAsThen(std::function<void()> proceed, std::function<void()> stopped);
    void onRecentEntryTriggered(QAction *entry, const QFileInfo &file);

    Kind m_kind;
    QWidget *m_window;
    QMenu *m_recentProjectsMenu;
    QDir m_recentlyUsedDir;
    QString m_projectFnam;
    bool m_isProjectDirty = false;
    FileChooser m_openFileChooser;
    FileChooser m_saveFileChooser;
};
