#pragma once

#include "zan/device/vendorid.h"

#include <QObject>
#include <QPair>

#include <functional>
#include <memory>

class DeviceTypeChanger;
class PresetExports;
class ProjectStore;
class WorkingPresetKeeper;

namespace Zan {
class AmplifierCharacteristic;
class Device;
class DPreset;
} // namespace Zan

namespace Qel {
class DCRUniversal;
class DbManager;
class DefaultFlatMeasurementListModel;
class PresetListSqlModel;
class SignalFlowSim;
} // namespace Qel

// The document of the preset designer: the project database, the working preset (the one being edited)
// with its simulation, and the jobs done on them, each by a class of its own: the working preset and its
// write-back, the project file and its preset rows, the exports and flashing, the device type and the
// repair of presets. The jobs report what they did in signals of their own, which the document passes on
// as its own; the windows reach the working preset through the few operations below. GUI thread only.
class PresetManager : public QObject
{
    Q_OBJECT

public:
    using Address = QPair<Zan::Device *, int>;

    PresetManager(Qel::DCRUniversal *repo, Qel::DbManager *db, int flashSizeMBit, QObject *parent = nullptr);
    ~PresetManager() override;

    // The jobs, for their signals and for what the document does not pass on.
    WorkingPresetKeeper *working() const { return m_working.get(); }
    ProjectStore *project() const { return m_project.get(); }
    PresetExports *exports() const { return m_exports.get(); }
    DeviceTypeChanger *deviceType() const { return m_deviceType.get(); }

    Zan::DPreset *workingPreset() const;
    Qel::SignalFlowSim *signalFlowSim() const;
    // The working preset's row (or device) and the name its row has.
    Address workingPresetAddr() const;
    QString workingPresetName() const;
    // Writes the working preset's edits back into its row first, then takes the other one and, unless
    // omitLoading, loads it.
    void setWorkingPresetAddr(const Address &addr, bool omitLoading = false);
    // Runs then once the working preset's edits are in its row; a failed write drops it.
    void writeWorkingPresetChangesToDbIfNeeded(std::function<void()> then);
    // The working preset becomes the current device type's default preset.
    void loadDefaultPreset();
    // Runs build with the working preset's changes taken as no edits of the user's: views being built
    // bring its derived values up to date as they load it.
    void withViewsAdapting(const std::function<void()> &build);

    Qel::PresetListSqlModel *presetListModel() const { return m_presetListModel; }
    Qel::DbManager *dbManager() const { return m_dbManager; }
    Qel::DCRUniversal *deviceConfigRepo() const { return m_deviceConfigRepo; }
    Qel::DefaultFlatMeasurementListModel *measurementListModel() const;
    const Zan::AmplifierCharacteristic *amplifierCharacteristic() const;
    std::unique_ptr<Zan::DPreset> presetFromRow(int row, bool withName) const;
    int nPresets() const;
    bool allPresetsOkay() const;
    Zan::DeviceTypeId currentDeviceTypeId() const;
    int currentPresetTypeId() const;
    QString currentVendorPrefix() const;

signals:
    void deviceTypeChanged(Zan::DeviceTypeId id);
    void currentVendoIdChanged();
    void workingPresetAddrChanged(const QPair<Zan::Device *, int> &addr);
    void projectSmudged();
    void projectLoaded();
    void projectStateChanged();
    void finishedImportingPresets();

private:
    void onProjectSettingsChanged(const QString &key);

    Qel::DCRUniversal *m_deviceConfigRepo;
    Qel::DbManager *m_dbManager;
    Qel::PresetListSqlModel *m_presetListModel;
    // The jobs; the working preset's goes last, the others work on it.
    std::unique_ptr<WorkingPresetKeeper> m_working;
    std::unique_ptr<DeviceTypeChanger> m_deviceType;
    std::unique_ptr<ProjectStore> m_project;
    std::unique_ptr<PresetExports> m_exports;
};
