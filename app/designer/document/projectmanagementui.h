#pragma once

#include "app/common/projectfiles.h"

#include "zan/device/vendorid.h"

#include <QDir>
#include <QString>

#include <functional>

class PresetImportDialog;
class PresetManager;

// The designer's project files: its working project (owned by the document PresetManager) tied to a
// ".jovp" file, with the designer's own commands beside the common ones: DDD export, preset import and the
// question when the device type of a project with presets changes.
class ProjectManagementUI : public ProjectFiles
{
    Q_OBJECT

public:
    // Runs the preset import dialog modally; returns its result code.
    using ImportDialogRunner = std::function<int(PresetImportDialog &dialog)>;

    ProjectManagementUI(PresetManager *presetManager, QWidget *parent);
    ~ProjectManagementUI() override;

    void setImportDialogRunner(ImportDialogRunner runner) { m_importDialogRunner = std::move(runner); }

    bool trySwitchDeviceId(Zan::DeviceTypeId id);

public slots:
    void exportDdd();
    bool newProject(bool omitClear = false);
    void importPresets();

protected:
    void writeProject(const QString &fileName, std::function<void(bool written)> done) override;
    OpenResult readProject(const QString &fileName, bool *repaired) override;
    OpenResult readTemporaryProject(const QString &fileName, bool *repaired) override;
    QString saveAsProposal() const override;
    void saveOwnState(QSettings &settings) const override;
    void restoreOwnState(const QSettings &settings) override;

private:
    void onWorkingPresetWriteFailed(const QString &sqlError);

    PresetManager *m_presetManager;
    QDir m_dddExportDir;
    ImportDialogRunner m_importDialogRunner;
};
