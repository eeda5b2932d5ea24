/*
 * Creates the windows and models of the system-design module behind general pointer types and
 * casts them back where the concrete classes are needed. The devices model and the two managers
 * have to be made first, since createWindow takes all three. runReadOnlyLibUpload needs only the
 * devices model of these and returns when its dialog has closed.
 */
#include "app/system/window/jovsystemmodule.h"

#include "app/system/editors/dddmanagerwindow.h"
#include "app/system/editors/dsdmanagerwindow.h"
#include "app/system/presetlib/readonlylibuploaddialog.h"
#include "app/system/window/jovsystemwindow.h"

#include "qel/mapping/systemconnecteddevicesmodel.h"

QAbstractItemModel *JovSystemModule::createConnectedDevicesModel(Qel::DeviceManager *devices,
                                                                 Qel::ScenarioDbManager *scenario,
                                                                 const Qel::ScenarioConfiguration *configuration,
                                                                 QObject *parent)
{
    return new Qel::SystemConnectedDevicesModel(devices, scenario, configuration, parent);
}

QWidget *JovSystemModule::createDddManager(Qel::DspLibrary *library, Qel::ScenarioDbManager *scenario, QWidget *parent)
{
    return new DddManagerWindow(library, scenario, parent);
}

SpeakerDefinitionManager *JovSystemModule::createDsdManager(Qel::SpeakerLibraryModel *library,
                                                            Qel::ScenarioDbManager *scenario, QWidget *parent)
{
    return new DsdManagerWindow(library, scenario, parent);
}

SystemWindow *JovSystemModule::createWindow(Qel::ScenarioDbManager *scenario, SpeakerDefinitionManager *dsdManager,
                                            QWidget *dddManager, AbstractConWindowFactory *controllerWindows,
                                            Qel::ScenarioConfiguration *configuration,
                                            QAbstractItemModel *connectedDevices, QWidget *startWindow,
                                            QWidget *parent)
{
    // The arguments come as general types but must be of the classes the create functions above
    // return. Q_ASSERT checks this in debug builds only, so the caller has to keep to it.
    auto *dsd = dynamic_cast<DsdManagerWindow *>(dsdManager);
    auto *ddd = qobject_cast<DddManagerWindow *>(dddManager);
    auto *connected = qobject_cast<Qel::SystemConnectedDevicesModel *>(connectedDevices);
    Q_ASSERT(dsd && ddd && connected);
    auto *window = new JovSystemWindow(scenario, dsd, ddd, controllerWindows, configuration, connected, startWindow, parent);
    return window;
}

int JovSystemModule::runReadOnlyLibUpload(Qel::PresetsSystemModel *presets, QAbstractItemModel *connectedDevices,
                                          Qel::Scenario *scenario, const QString &instructionText,
                                          bool selectAllUpdates, QWidget *parent)
{
    // The upload dialog needs no more than the abstract model, so this cast accepts more classes
    // than the one in createWindow.
    auto *devices = qobject_cast<Qel::AbstractConnectedDevicesModel *>(connectedDevices);
    Q_ASSERT(devices);
    // The dialog lives on the stack: exec runs its own event loop and returns the dialog's result
    // code, after which the dialog is gone.
    ReadOnlyLibUploadDialog dialog(presets, devices, scenario, parent);
    dialog.setInstructionText(instructionText);
    if (selectAllUpdates)
        dialog.selectAllUpdates();
    return dialog.exec();
}
