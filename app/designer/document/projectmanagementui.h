#pragma once

#include "zan/device/vendorid.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QString>

#include <functional>

class PresetImportDialog;
class PresetManager;
class QAction;
class QMenu;
class QWidget;

// Ties the designer's working project to a ".jovp" file: which file it belongs to, whether it has unsaved
// changes, the file commands (new, open, recent, save, save as, DDD export, preset import), the question
// before unsaved work is replaced, and the recent list, all carried across restarts through the settings.
// A command that asked to save first goes on only once that save succeeded.
class ProjectManagementUI : public QObject
{
    Q_OBJECT

public:
    enum class Where { First, Last };
    enum class OpenResult { Opened, Failed };

    // Chooses a file (caption, start, filter); empty for none. Tests hand in their own.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &directory,
                                              const QString &filter)>;
    // Runs the preset import dialog modally; returns its result code.
    using ImportDialogRunner = std::function<int(PresetImportDialog &dialog)>;

    ProjectManagementUI(PresetManager *presetManager, QWidget *parent);
    ~ProjectManagementUI() override;

    void setOpenFileChooser(FileChooser chooser) { m_openFileChooser = std::move(chooser); }
    void setSaveFileChooser(FileChooser chooser) { m_saveFileChooser = std::move(chooser); }
    void setImportDialogRunner(ImportDialogRunner runner) { m_importDialogRunner = std::move(runner); }

    bool trySwitchDeviceId(Zan::DeviceTypeId id);
    OpenResult tryOpenFile(const QString &fnam);
    void addFileToRecentProjects(const QFileInfo &file, Where where);
    void setCurrentProjectIfExists(const QFileInfo &file, bool dirty);
    QString currentProjectTitle() const;
    void saveStateToSettings() const;
    void restoreStateFromSettings();
    void notifyWorkingProjectSynced();
    void removeAndDeleteAction(QAction *entry);

    QMenu *recentProjectsMenu() const { return m_recentProjectsMenu; }
    QString projectFnam() const { return m_projectFnam; }
    bool isProjectDirty() const { return m_isProjectDirty; }

public slots:
    void smudgeProject();
    void saveProjectAs();
    void saveProject();
    void openProject();
    void openProjectFile(const QString &fnam, bool isInternalFile = false);
    void exportDdd();
    bool newProject(bool omitClear = false);
    void importPresets();

signals:
    void projectStateChanged();

private:
    enum class Asked { Proceeded, Deferred, Cancelled };

    // When the project is dirty asks whether to save it first, then runs proceed: at once for Discard,
    // after a successful save for Save, never for Cancel, a cancelled file dialog or a failed save.
    Asked askToSaveThen(const std::function<void()> &proceed);
    void saveProjectAsThen(std::function<void()> proceed);
    void saveProjectThen(std::function<void()> proceed);
    void setProject(const QString &fnam, bool dirty);
    void onRecentEntryTriggered(QAction *entry, const QFileInfo &file);
    void onWorkingPresetWriteFailed(const QString &sqlError);

    PresetManager *m_presetManager;
    QWidget *m_parentWidget;
    QMenu *m_recentProjectsMenu;
    QDir m_recentlyUsedDir;
    QDir m_dddExportDir;
    QString m_projectFnam;
    bool m_isProjectDirty = false;
    FileChooser m_openFileChooser;
    FileChooser m_saveFileChooser;
    ImportDialogRunner m_importDialogRunner;
};
