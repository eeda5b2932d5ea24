#pragma once

#include "app/common/systemmodule.h"

// The system-design module as start-up hands it to the start window: the system window, both
// definition managers, the connected devices as the scenario sees them and the library upload.
class JovSystemModule : public SystemModule
{
public:
    QAbstractItemModel *createConnectedDevicesModel(Qel::DeviceManager *devices, Qel::ScenarioDbManager *scenario,
                                                    const Qel::ScenarioConfiguration *configuration,
                                                    QObject *parent) override;
    QWidget *createDddManager(Qel::DspLibrary *library, Qel::ScenarioDbManager *scenario, QWidget *parent) override;
    SpeakerDefinitionManager *createDsdManager(Qel::SpeakerLibraryModel *library, Qel::ScenarioDbManager *scenario,
                                               QWidget *parent) override;
    // The managers and the devices model must be the ones this module made.
    SystemWindow *createWindow(Qel::ScenarioDbManager *scenario, SpeakerDefinitionManager *dsdManager,
                               QWidget *dddManager, AbstractConWindowFactory *controllerWindows,
                               Qel::ScenarioConfiguration *configuration, QAbstractItemModel *connectedDevices,
                               QWidget *startWindow, QWidget *parent) override;
    int runReadOnlyLibUpload(Qel::PresetsSystemModel *presets, QAbstractItemModel *connectedDevices,
                             Qel::Scenario *scenario, const QString &instructionText, bool selectAllUpdates,
                             QWidget *parent) override;
};
