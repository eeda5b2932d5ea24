#pragma once

#include <QObject>

#include <functional>
#include <memory>

class AbstractConWindowFactory;
class DemoDeviceController;
class DeviceOverviewModel;
class FirmwareUpdateUIHelper;
class ManagerDeviceEntry;
class PresetManager;
class QAbstractItemModel;
class QWidget;
class SystemModule;

namespace Qel {
class DbManager;
class DCRUniversal;
class DsdDddFacade;
class FirmwareRepositoryUniversal;
class ScenarioConfiguration;
class ScenarioDbManager;
class XoverPresetMimeData;
} // namespace Qel

// Definition files and uploads: opening a device definition file with its checks, uploading it, the
// designer's project or dropped crossover presets to a device, a demo device made from a file, the
// preset library on many devices, and browsing the crossover presets of a file or of the built-in
// library. Boxes stand over the window; the device table's model asks for the uploads.
class StartUploads : public QObject
{
    Q_OBJECT

public:
    // Asks for a file to open (parent, caption, folder, filter), the empty text when cancelled.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    StartUploads(QWidget *window, Qel::DCRUniversal *repository, const std::shared_ptr<Qel::DbManager> &projectDb,
                 PresetManager *presetManager, Qel::ScenarioConfiguration *configuration,
                 Qel::ScenarioDbManager *scenarioDb, Qel::FirmwareRepositoryUniversal *firmware,
                 DemoDeviceController *demoDevices, DeviceOverviewModel *table, FirmwareUpdateUIHelper *firmwareFlows,
                 AbstractConWindowFactory *controllerWindows, SystemModule *system,
                 const std::function<QAbstractItemModel *()> &connectedDevices, QObject *parent = nullptr);

    // Tests replace it.
    FileChooser chooseFileToOpen;

    std::unique_ptr<const Qel::DbManager> openDddInternal(const QString &file);
    std::unique_ptr<Qel::DsdDddFacade> openDsdOrDddInternal(const QString &file);
    void uploadDdd(const ManagerDeviceEntry *entry);
    void uploadDeveloperProject(const ManagerDeviceEntry *entry);
    void uploadSelection(const ManagerDeviceEntry *entry, const Qel::XoverPresetMimeData *data);
    void browseDddFromFile();
    void browseDddLib();
    void updatePresetLib(const ManagerDeviceEntry *entry);
    void uploadReadOnlyPresetLib(const ManagerDeviceEntry *entry);
    void createDemoDeviceFromDdd();
    void batchPresetLibUpdate();

private:
    QWidget *m_window;
    Qel::DCRUniversal *m_repository;
    std::shared_ptr<Qel::DbManager> m_projectDb;
    PresetManager *m_presetManager;
    Qel::ScenarioConfiguration *m_configuration;
    Qel::ScenarioDbManager *m_scenarioDb;
    Qel::FirmwareRepositoryUniversal *m_firmware;
    DemoDeviceController *m_demoDevices;
    FirmwareUpdateUIHelper *m_firmwareFlows;
    AbstractConWindowFactory *m_controllerWindows;
    SystemModule *m_system;
    std::function<QAbstractItemModel *()> m_connectedDevices;
};
