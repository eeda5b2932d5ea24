#pragma once

#include "app/designer/document/flashtools.h"
#include "app/designer/document/workingpresetwriteback.h"

#include "zan/device/vendorid.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QScopedValueRollback>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QJsonObject;
class QProcess;
class QTemporaryDir;
class QTimer;

namespace Zan {
class AmplifierCharacteristic;
class Device;
class DPreset;
} // namespace Zan

namespace Qel {
class DCRUniversal;
class DbManager;
class DefaultFlatMeasurementListModel;
class DefaultPresetRepo;
class PresetListSqlModel;
class SignalFlowSim;
enum class ExportErrorCode;
} // namespace Qel

// The document of the preset designer: the working preset (the one being edited), its simulation and the
// project database it belongs to. Edits mark the working preset dirty; it is written back into its row,
// once the simulation's FIRs are complete, before every operation that needs the database current, and
// the operations queued behind that write then run in order. So that a crash loses no work, the edits
// also reach the row on disk within KeepSafeDelayMs, as they stand, without ending the dirty state.
// GUI thread only.
class PresetManager : public QObject, public WorkingPresetWriteBack
{
    Q_OBJECT

public:
    using Address = QPair<Zan::Device *, int>;

    // At most this long after an edit the working database holds it.
    static constexpr int KeepSafeDelayMs = 500;

    PresetManager(Qel::DCRUniversal *repo, Qel::DbManager *db, int flashSizeMBit, QObject *parent = nullptr);
    ~PresetManager() override;

    Zan::DPreset *workingPreset() const { return m_workingPreset.get(); }
    Qel::SignalFlowSim *signalFlowSim() const { return m_signalFlowSim; }
    Qel::PresetListSqlModel *presetListModel() const { return m_presetListModel; }
    Qel::DbManager *dbManager() const { return m_dbManager; }
    Qel::DCRUniversal *deviceConfigRepo() const { return m_deviceConfigRepo; }
    Address workingPresetAddr() const { return m_workingPresetAddr; }
    bool isWorkingPresetDirty() const { return m_workingPresetDirty; }
    Qel::DefaultFlatMeasurementListModel *measurementListModel() const;
    const Zan::AmplifierCharacteristic *amplifierCharacteristic() const;
    QString workingPresetName() const;
    std::unique_ptr<Zan::DPreset> presetFromRow(int row, bool withName) const;
    int nPresets() const;
    bool allPresetsOkay() const;
    Zan::DeviceTypeId currentDeviceTypeId() const;
    int currentPresetTypeId() const;
    QString currentVendorPrefix() const;

    // The working preset and its row.
    void setWorkingPresetAddr(const Address &addr, bool omitLoading = false);
    void reloadWorkingPreset();
    void writeWorkingPresetChangesToDbIfNeeded(std::function<void()> then) override;
    void writeWorkingPresetChangesToDb();
    void updatePresetFirsFromSimulation() const;
    void loadDefaultPreset();
    std::unique_ptr<Zan::DPreset> defaultPresetForCurrentDevice() const;
    void generateUnnamedPreset();
    void triggerUpdateApplicationState();

    // Device type and repair.
    void setCurrentDeviceTypeId(Zan::DeviceTypeId id);
    bool canConvertTo(Zan::DeviceTypeId id) const;
    bool isConversionSupported(Zan::DeviceTypeId from, Zan::DeviceTypeId to) const;
    void setDeviceConfiguration(const QJsonObject &config);
    void adaptPresetsToContext();
    void switchWorkingPresetToCurrentType();
    bool tryRepairPresets();
    // Runs build and returns what it returns. The views it builds bring the working preset's derived
    // values up to date as they load it (a limiter's power from its amplifier and load): that is no edit
    // of the user's, so it marks nothing changed.
    template <class Build>
    auto withViewsAdapting(Build &&build)
    {
        const QScopedValueRollback<bool> adapting(m_adaptingPresets, true);
        return build();
    }
    void patchProjectSettingsForCurrentDti();

    // The project.
    // Calls exactly one of the two once the project file is written or has failed. Should the working
    // preset's write-back into the working database fail, the file still gets the edits: it is written
    // from the database and the working preset is stored into the file's copy of its row.
    void saveProject(const QString &path, std::function<void()> onSuccess, std::function<void()> onFailure);
    bool beginOpenProject(const QString &path);
    bool endOpenProject();
    void clearProject();
    void deletePreset(int row);
    void swapPresets(int rowA, int rowB);
    void copyAndConvertPresets(const Qel::PresetListSqlModel *source, const QSet<int> &presetIds,
                               const QMap<int, int> &measurementIdMap);
    void importPresetsFromDb(const Qel::DbManager *source, const QSet<int> &presetIds);
    void findUnusedMeasurements(std::function<void(const QList<int> &)> onResult);

    // Exports. The file exports write through save files and raise Zan::Exception (PresetSaveFailed when a
    // file cannot be written), so that a failure is never taken for a written file.
    std::unique_ptr<Zan::DPreset> namedWorkingPresetForExporting() const;
    void exportBinaryWorkingPreset(const QString &path) const;
    void exportXmlWorkingPreset(const QString &path) const;
    void exportBinaryProject(const QString &path, int hwVersion, std::function<void()> onSuccess,
                             std::function<void()> onFailure);
    // Why the last exportBinaryProject failed, for the user; empty after a success.
    QString lastExportError() const { return m_lastExportError; }
    void flashProject(int hwVersion);
    void abortFlashProject();
    void exportDdd(const QString &path, std::function<void(Qel::ExportErrorCode)> onResult);

    void setFlashTools(const FlashTools &tools) { m_flashTools = tools; }
    const FlashTools &flashTools() const { return m_flashTools; }

signals:
    void deviceTypeChanged(Zan::DeviceTypeId id);
    void currentVendoIdChanged();
    void workingPresetAddrChanged(const QPair<Zan::Device *, int> &addr);
    void projectSmudged();
    void projectLoaded();
    void projectStateChanged();
    void logOutputAvailable(const QString &text);
    void flashProjectFinished(int exitCode);
    void savingPreset(const QString &name);
    void finishedSavingPreset();
    void downloadingPreset(const QString &name);
    void finishedDownloadingPreset(bool ok);
    void finishedImportingPresets();
    // The working preset could not be written back: the edits stay in memory (still dirty) and the
    // operations that waited for the write were dropped. Carries the database's error text.
    void workingPresetWriteFailed(const QString &sqlError);

public slots:
    void onFirsCompleted();
    void onWorkingPresetEdited(bool metaDataChanged);
    void onProjectSettingsChanged(const QString &key);
    void onAboutToQuit();

private:
    struct Continuation
    {
        std::function<void()> then;
        // Runs instead of then when the write fails; none drops the operation.
        std::function<void()> onWriteFailed;
        // onWriteFailed still saves the edits (into a file) and reports its own outcome, so the failed
        // write needs no report of its own.
        bool savesTheEdits = false;
    };

    bool writeBackNeeded() const;
    void writeBackThen(Continuation continuation);
    void actuallyWriteWorkingPresetChangesToDb();
    void onWorkingPresetStructureChanged();
    void markDirty();
    void recheckWorkingRow();
    void keepEditsSafe();
    bool saveWorkingPresetIntoFile(const QString &path) const;
    // Empty on success, else why the image was not built, for the user.
    QString buildFlashImage(const QString &path, int hwVersion) const;
    void runFlashrom(const QString &imagePath);

    Qel::DCRUniversal *m_deviceConfigRepo;
    Qel::DbManager *m_dbManager;
    Qel::PresetListSqlModel *m_presetListModel;
    Qel::SignalFlowSim *m_signalFlowSim = nullptr;
    std::unique_ptr<Qel::DefaultPresetRepo> m_defaultPresetRepo;
    std::unique_ptr<Zan::DPreset> m_workingPreset;
    QProcess *m_flashProcess = nullptr;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    Address m_workingPresetAddr{nullptr, -1};
    bool m_workingPresetDirty = false;
    bool m_writePending = false;
    QList<Continuation> m_afterWriteContinuations;
    int m_flashSizeMBit;
    bool m_adaptingPresets = false;
    QTimer *m_keepSafeTimer;
    // A failed store is logged once, not at every edit.
    bool m_keepSafeFailed = false;
    FlashTools m_flashTools;
    QString m_lastExportError;
};
