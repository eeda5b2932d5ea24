#pragma once

#include <QMainWindow>
#include <QString>

class AbstractConWindowFactory;
class QAbstractItemModel;

namespace Zan {
class Device;
}

namespace Qel {
class DeviceManager;
class DspLibrary;
class PresetsSystemModel;
class Scenario;
class ScenarioConfiguration;
class ScenarioDbManager;
class SpeakerLibraryModel;
} // namespace Qel

// The system-design window as the start window uses it.
class SystemWindow : public QMainWindow
{
    Q_OBJECT

public:
    using QMainWindow::QMainWindow;

    virtual void setSimulationActive(bool active) = 0;
    // Opens a scenario project; asUntitled first offers to save a modified project and opens the file as
    // an untitled one that stays out of the recent projects. False when nothing was opened.
    virtual bool tryOpenProject(const QString &path, bool asUntitled) = 0;

signals:
    void upmRequestedForDevice(Zan::Device *device);
    void deviceDoctorRequested(Zan::Device *device);
};

// The speaker-definition manager's two imports.
class SpeakerDefinitionManager
{
public:
    virtual ~SpeakerDefinitionManager() = default;
    // Asks for a speaker definition file and installs it.
    virtual void runDsdImport(QWidget *parent) = 0;
    // Starts validating the file in the background and installs it when it passes; the outcome is told
    // to the user. False when nothing was started.
    virtual bool tryImportDsd(const QString &path, QWidget *parent) = 0;
    virtual QWidget *widget() = 0;
};

// The system-design module, so that the start window builds without it: the system window's folder
// implements it and start-up hands it in. Without one its commands stay visible and disabled
// (markModuleAbsent).
class SystemModule
{
public:
    virtual ~SystemModule() = default;

    // The connected devices as the scenario sees them; owned by parent.
    virtual QAbstractItemModel *createConnectedDevicesModel(Qel::DeviceManager *devices, Qel::ScenarioDbManager *scenario,
                                                            const Qel::ScenarioConfiguration *configuration,
                                                            QObject *parent) = 0;
    virtual QWidget *createDddManager(Qel::DspLibrary *library, Qel::ScenarioDbManager *scenario, QWidget *parent) = 0;
    virtual SpeakerDefinitionManager *createDsdManager(Qel::SpeakerLibraryModel *library, Qel::ScenarioDbManager *scenario,
                                                       QWidget *parent) = 0;
    virtual SystemWindow *createWindow(Qel::ScenarioDbManager *scenario, SpeakerDefinitionManager *dsdManager,
                                       QWidget *dddManager, AbstractConWindowFactory *controllerWindows,
                                       Qel::ScenarioConfiguration *configuration, QAbstractItemModel *connectedDevices,
                                       QWidget *startWindow, QWidget *parent) = 0;
    // Runs the modal upload of a scenario's read-only preset library to the chosen devices; the dialog's
    // result. With selectAllUpdates every device that needs the library starts selected.
    virtual int runReadOnlyLibUpload(Qel::PresetsSystemModel *presets, QAbstractItemModel *connectedDevices,
                                     Qel::Scenario *scenario, const QString &instructionText, bool selectAllUpdates,
                                     QWidget *parent) = 0;
};
