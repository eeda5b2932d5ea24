#pragma once

#include "app/designer/document/workingpresetwriteback.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QScopedValueRollback>

#include <functional>
#include <memory>

class QTimer;

namespace Zan {
class Device;
class DPreset;
} // namespace Zan

namespace Qel {
class DbManager;
class DCRUniversal;
class DefaultPresetRepo;
class PresetListSqlModel;
class SignalFlowSim;
} // namespace Qel

// The designer document's working preset (the one being edited), its simulation and its row in the preset
// list. Edits mark it dirty; it is written back into its row, once the simulation's FIRs are complete,
// before every operation that needs the database current, and the operations queued behind that write then
// run in order. So that a crash loses no work, the edits also reach the row on disk within KeepSafeDelayMs,
// as they stand, without ending the dirty state. GUI thread only.
class WorkingPresetKeeper : public QObject, public WorkingPresetWriteBack
{
    Q_OBJECT

public:
    using Address = QPair<Zan::Device *, int>;

    // An operation waiting for the write-back.
    struct Continuation
    {
        std::function<void()> then;
        // Runs instead of then when the write fails; none drops the operation.
        std::function<void()> onWriteFailed;
        // onWriteFailed still saves the edits (into a file) and reports its own outcome, so the failed
        // write needs no report of its own.
        bool savesTheEdits = false;
    };

    // At most this long after an edit the working database holds it.
    static constexpr int KeepSafeDelayMs = 500;

    // The preset list, the measurements and the project's device type come from the database.
    WorkingPresetKeeper(Qel::DCRUniversal *repository, Qel::DbManager *db);
    ~WorkingPresetKeeper() override;

    Zan::DPreset *workingPreset() const { return m_workingPreset.get(); }
    Qel::SignalFlowSim *signalFlowSim() const { return m_signalFlowSim; }
    Address workingPresetAddr() const { return m_workingPresetAddr; }
    bool isWorkingPresetDirty() const { return m_workingPresetDirty; }
    QString workingPresetName() const;

    void setWorkingPresetAddr(const Address &addr, bool omitLoading = false);
    void reloadWorkingPreset();
    void writeWorkingPresetChangesToDbIfNeeded(std::function<void()> then) override;
    void writeBackThen(Continuation continuation);
    void writeWorkingPresetChangesToDb();
    void updatePresetFirsFromSimulation() const;
    void loadDefaultPreset();
    std::unique_ptr<Zan::DPreset> defaultPresetForCurrentDevice() const;
    void generateUnnamedPreset();

    // The row is the working preset now, its content as it stands (a project just read, its first row).
    void takeRow(int row);
    // The row went from the list: the rows after it move up, the working one is then in none.
    void forgetRow(int row);
    // The working preset is what its row holds.
    void markClean() { m_workingPresetDirty = false; }
    void markDirty();
    void recheckWorkingRow();

    // While adapting, changes to the working preset are no edits of the user's: they mark nothing changed.
    bool isAdapting() const { return m_adaptingPresets; }
    void setAdapting(bool adapting) { m_adaptingPresets = adapting; }
    // Runs build and returns what it returns. The views it builds bring the working preset's derived
    // values up to date as they load it (a limiter's power from its amplifier and load): that is no edit
    // of the user's, so it marks nothing changed.
    template <class Build>
    auto withViewsAdapting(Build &&build)
    {
        const QScopedValueRollback<bool> adapting(m_adaptingPresets, true);
        return build();
    }

signals:
    // Another row (or a device's preset) is the working one now.
    void workingPresetAddrChanged(const QPair<Zan::Device *, int> &addr);
    // The first edit since the working preset was last what its row holds.
    void workingPresetSmudged();
    // The list's check of its presets changed: the working row's, or every row's after a metadata edit.
    void presetChecksChanged();
    void savingPreset(const QString &name);
    void finishedSavingPreset();
    void downloadingPreset(const QString &name);
    void finishedDownloadingPreset(bool ok);
    // The working preset could not be written back: the edits stay in memory (still dirty) and the
    // operations that waited for the write were dropped. Carries the database's error text.
    void workingPresetWriteFailed(const QString &sqlError);

public slots:
    void onFirsCompleted();
    void onWorkingPresetEdited(bool metaDataChanged);
    void onAboutToQuit();

private:
    bool writeBackNeeded() const;
    void actuallyWriteWorkingPresetChangesToDb();
    void onWorkingPresetStructureChanged();
    void keepEditsSafe();
    Qel::PresetListSqlModel *presets() const;

    Qel::DbManager *m_db;
    std::unique_ptr<Qel::DefaultPresetRepo> m_defaultPresetRepo;
    std::unique_ptr<Zan::DPreset> m_workingPreset;
    Qel::SignalFlowSim *m_signalFlowSim = nullptr;
    Address m_workingPresetAddr{nullptr, -1};
    bool m_workingPresetDirty = false;
    bool m_writePending = false;
    QList<Continuation> m_afterWriteContinuations;
    bool m_adaptingPresets = false;
    QTimer *m_keepSafeTimer;
    // A failed store is logged once, not at every edit.
    bool m_keepSafeFailed = false;
};
