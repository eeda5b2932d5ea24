#pragma once

#include "qel/store/scenariodbmanager.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

// Ties the working scenario to a project file: which file it belongs to, whether it changed since it was
// last saved or opened, the file commands of the system window and the recent list, all carried across
// restarts through the settings (group "system"). The scenario itself always lives in the working database.
class SystemProjectManagementUI : public QObject
{
    Q_OBJECT

public:
    enum class Where { Top, Bottom };
    enum class OpenResult { Opened, Declined, Failed };

    // Chooses a file (caption, start, filter); empty for none. Tests hand in their own.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                              const QString &filter)>;

    // Makes the read-only manager that classifies a file before it is read. The default carries the
    // working manager's libraries only; a program whose models need more parts (the speaker library)
    // hands in a maker that registers them.
    using ReadonlyMaker = std::function<Qel::ScenarioDbManager::Ptr(const QString &fileName)>;

    SystemProjectManagementUI(Qel::ScenarioDbManager *manager, QWidget *window);
    ~SystemProjectManagementUI() override;

    void setOpenFileChooser(FileChooser chooser) { m_openFileChooser = std::move(chooser); }
    void setSaveFileChooser(FileChooser chooser) { m_saveFileChooser = std::move(chooser); }
    void setReadonlyMaker(ReadonlyMaker maker) { m_readonlyMaker = std::move(maker); }

    QString currentProjectTitle() const;
    QString currentProjectFnam() const { return m_projectFnam; }
    bool isProjectDirty() const { return m_isProjectDirty; }
    QMenu *recentProjectsMenu() const { return m_recentProjectsMenu; }
    QString recentlyUsedPath() const { return m_recentlyUsedPath.path(); }

    // False when the user cancelled.
    bool newProject();
    void openProject();
    void saveProject();
    void saveProjectAs();
    // True when the file was opened.
    bool openProjectFile(const QString &fileName, bool isTemporary);

    void smudgeProject();
    void notifyWorkingProjectSynced();

    void saveStateToSettings() const;
    void restoreStateFromSettings();

    void addFileToRecentProjects(const QFileInfo &file, Where where);
    void setCurrentProjectIfExists(const QFileInfo &file, bool dirty);
    void removeAndDeleteAction(QAction *entry);
    // True when the command that asked may go on: after Discard, or after Save once the project was written.
    bool askUserIfCurrentProjectIsToBeSaved();
    OpenResult tryOpenFile(const QString &fileName);
    OpenResult tryOpenTempFile(const QString &fileName);

signals:
    void projectStateChanged();

private:
    // Each true only after a successful write.
    bool writeCurrentProject();
    bool writeProjectAs();
    void onRecentEntryTriggered(QAction *entry, const QFileInfo &file);

    Qel::ScenarioDbManager *m_manager;
    QWidget *m_window;
    QMenu *m_recentProjectsMenu;
    QDir m_recentlyUsedPath;
    QString m_projectFnam;
    bool m_isProjectDirty = false;
    FileChooser m_openFileChooser;
    FileChooser m_saveFileChooser;
    ReadonlyMaker m_readonlyMaker;
};
