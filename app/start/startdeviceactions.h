#pragma once

#include "qel/sync/syncfail.h"
#include "zan/device/presetinfolist.h"
#include "zan/devices/abstractrequest.h"

#include <QObject>

class AbstractConWindowFactory;
class DeviceOverviewModel;
class FirmwareUpdateUIHelper;
class ManagerDeviceEntry;
class QModelIndex;
class QWidget;

namespace Qel {
class DCRUniversal;
class DeviceManager;
} // namespace Qel

namespace Zan {
class Device;
} // namespace Zan

// The device table's actions: the gear menu's questions and requests, the dialogs they open, the resync
// or take-over a click on a row offers, and one box for each failed request. Boxes and dialogs stand
// over the window; the table's model asks for every action.
class StartDeviceActions : public QObject
{
    Q_OBJECT

public:
    StartDeviceActions(QWidget *window, Qel::DCRUniversal *repository, Qel::DeviceManager *devices,
                       DeviceOverviewModel *table, FirmwareUpdateUIHelper *firmwareFlows,
                       AbstractConWindowFactory *controllerWindows, QObject *parent = nullptr);

    // Resynchronises a device row that may retry, or asks before taking a device over.
    void onDeviceTableClicked(const QModelIndex &index);

    void eraseFlash(const ManagerDeviceEntry *entry, bool userSettingsOnly);
    void eraseCusCons(const ManagerDeviceEntry *entry);
    void resetLivePreset(const ManagerDeviceEntry *entry);
    void triggerReboot(const ManagerDeviceEntry *entry);
    void resetDevice(const ManagerDeviceEntry *entry);
    void showDeviceInfo(const ManagerDeviceEntry *entry);
    void sendIdentifyCmd(const ManagerDeviceEntry *entry);
    void guidedFirmwareUpdate(const ManagerDeviceEntry *entry);
    void guidedFirmwareUpload(const ManagerDeviceEntry *entry);
    void switchToFirmwareUpload(const ManagerDeviceEntry *entry);
    void refreshDevice(const ManagerDeviceEntry *entry);
    void openVendorIdDialog(const ManagerDeviceEntry *entry);
    void openVendorDataDialog(const ManagerDeviceEntry *entry);
    void openModelInfoDialog(const ManagerDeviceEntry *entry);
    void openInputConfigDialog(const ManagerDeviceEntry *entry);
    void recallPreset(Zan::Device *device, Zan::PresetInfoList::Index index);
    void returnToEncoderSetting(const ManagerDeviceEntry *entry);
    void openSetPasswordDialog(const ManagerDeviceEntry *entry);
    void removePasswordProtection(const ManagerDeviceEntry *entry);
    void toggleLockingState(const ManagerDeviceEntry *entry);
    void openEncoderSimulation(const ManagerDeviceEntry *entry);

    // Reports of failed requests, one box each.
    void showSetInputError(Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason);
    void showPresetRecallError(Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason);
    void showIdentifyFail(Zan::AbstractRequest *request, Zan::AbstractRequest::FailureReason reason);
    void showSyncFail(Zan::Device *device, Qel::SyncFail fail, Zan::AbstractRequest::FailureReason reason);

private:
    QWidget *m_window;
    Qel::DCRUniversal *m_repository;
    Qel::DeviceManager *m_devices;
    FirmwareUpdateUIHelper *m_firmwareFlows;
    AbstractConWindowFactory *m_controllerWindows;
};
