#pragma once

#include <QString>

#include <memory>

class DemoDeviceController;
class PresetManager;
class QHostAddress;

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
}
} // namespace Qel

// The objects one run of the program shares among its windows: the project and scenario databases (each
// opened behind a start-up marker, a marker left behind offering the rescue points first), the preset
// manager, the device manager and its virtual devices, the firmware repository, the scenario configuration
// and the custom-controller manager. Program::setUp makes it before the start window, which it outlives;
// tests make their own.
class ProgramRun
{
public:
    struct Options
    {
        int flashMbit = 16;
        // The demo projects' folder; empty: the one beside the program, else the install's.
        QString demoFolder;
    };

    ProgramRun(Qel::DCRUniversal *repository, const QHostAddress &interfaceAddress, const Options &options);
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    Qel::DCRUniversal *repository() const;
    const std::shared_ptr<Qel::DbManager> &projectDb() const;
    PresetManager *presetManager() const;
    Qel::DeviceManager *deviceManager() const;
    Qel::FirmwareRepositoryUniversal *firmware() const;
    Qel::ScenarioConfiguration *configuration() const;
    DemoDeviceController *demoDevices() const;
    Qel::Cus::Manager *customControllers() const;
    Qel::ScenarioDbManager *scenarioDb() const;
    const std::shared_ptr<const Qel::DeviceTypeExpert> &typeExpert() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
