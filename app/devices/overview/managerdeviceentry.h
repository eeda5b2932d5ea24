#pragma once

// One row of the device table: the device and the fixed set of things a user can do with it. Each
// action's trigger becomes the matching request signal of the model; the model keeps the actions'
// visibility, state and texts in step with the device.

#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QSerialPortInfo>

#include <memory>
#include <vector>

class DeviceOverviewModel;
class QAction;
class QMenu;

namespace Qel {
class AbstractSyncManager;
}

namespace Zan {
class Device;
class PresetListSyncer;
} // namespace Zan

class ManagerDeviceEntry
{
public:
    enum ActionId : int {
        Separator1,
        Separator2,
        ResetMenu,
        ShowDeviceInfo,
        GuidedFirmwareUpdate,
        GuidedFirmwareUpload,
        SwitchToFirmwareUpload,
        UpdatePresetLib,
        UploadPresetLib,
        UploadDdd,
        UploadDeveloperProject,
        RefreshDevice,
        OpenVendorIdDialog,
        OpenVendorDataDialog,
        OpenModelInfoDialog,
        ToggleController,
        EraseFlash,
        ResetFlash,
        ResetLivePreset,
        EraseCusCons,
        ResetDevice,
        Reboot,
        ShowUserPresetManager,
        SendIdentify,
        Monitor,
        ReturnToEncoderSetting,
        EncoderSimulation,
        OpenInputConfiguration,
        DeviceDoctor,
        SetPassword,
        RemovePassword,
        ToggleLockingState,
        ActionCount
    };

    ManagerDeviceEntry(Zan::Device *device, DeviceOverviewModel *model);
    ~ManagerDeviceEntry();
    ManagerDeviceEntry(const ManagerDeviceEntry &) = delete;
    ManagerDeviceEntry &operator=(const ManagerDeviceEntry &) = delete;

    Zan::Device *device() const { return m_device; }
    DeviceOverviewModel *model() const { return m_model; }
    QAction *action(ActionId id) const { return m_actions.at(std::size_t(id)).get(); }
    // The gear menu's actions, in menu order.
    QList<QAction *> menuActions() const;

    // May be null.
    Zan::PresetListSyncer *presetListSyncer() const;
    Qel::AbstractSyncManager *syncManager() const;
    // A null port for a device on the network.
    QSerialPortInfo portInfo() const;

    // The device-definition suffix the upload action names, upper case.
    static QString dddSuffix();

private:
    void buildActions();

    DeviceOverviewModel *m_model;
    Zan::Device *m_device;
    std::vector<std::unique_ptr<QAction>> m_actions;
    QPointer<QMenu> m_resetMenu;
};

Q_DECLARE_METATYPE(const ManagerDeviceEntry *)
