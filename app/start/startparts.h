#pragma once

#include <functional>
#include <memory>

class AbstractConWindowFactory;
class DemoDeviceController;
class DesignerLauncher;
class DeviceOverviewModel;
class FirmwareUpdateUIHelper;
class PresetManager;
class QAbstractItemModel;
class QWidget;
class SystemModule;

namespace Qel {
class DbManager;
class DCRUniversal;
class DeviceManager;
class DeviceTypeExpert;
class FirmwareRepositoryUniversal;
class ScenarioConfiguration;
class ScenarioDbManager;
namespace Cus {
class Manager;
class OverviewModel;
} // namespace Cus
} // namespace Qel

// What the start window's jobs work with: the run's shared objects, which the window owns and outlive
// every job. Boxes and dialogs of a job stand over the window.
struct StartParts
{
    QWidget *window = nullptr;
    Qel::DCRUniversal *repository = nullptr;
    Qel::DeviceManager *devices = nullptr;
    // The device table's rows; their actions ask the jobs.
    DeviceOverviewModel *table = nullptr;
    std::shared_ptr<Qel::DbManager> projectDb;
    PresetManager *presetManager = nullptr;
    Qel::ScenarioConfiguration *configuration = nullptr;
    Qel::ScenarioDbManager *scenarioDb = nullptr;
    Qel::FirmwareRepositoryUniversal *firmware = nullptr;
    FirmwareUpdateUIHelper *firmwareFlows = nullptr;
    DemoDeviceController *demoDevices = nullptr;
    std::shared_ptr<const Qel::DeviceTypeExpert> typeExpert;
    Qel::Cus::Manager *customControllers = nullptr;
    // The custom-controller table's rows.
    Qel::Cus::OverviewModel *cusConTable = nullptr;
    // The modules; any may be null.
    DesignerLauncher *designer = nullptr;
    AbstractConWindowFactory *controllerWindows = nullptr;
    SystemModule *system = nullptr;
    // The connected devices as the scenario sees them, made on first use.
    std::function<QAbstractItemModel *()> connectedDevices;
};
