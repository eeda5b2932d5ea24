#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>

#include <memory>

class AbstractControllerWindow;
class AbstractConWindowFactory;
class DemoDeviceController;
class DeviceOverviewModel;
class FirmwareUpdateUIHelper;
class ManagerDeviceEntry;
class QWidget;

namespace Qel {
class DCRUniversal;
class DeviceManager;
class DeviceTypeExpert;
class FirmwareRepositoryUniversal;
} // namespace Qel

namespace Zan {
class Device;
} // namespace Zan

// The per-device windows the device table opens: controller, monitoring, user preset manager and repair
// dialog, one window of each kind per device, re-shown on a repeated request. A device that goes away
// takes its windows with it. The windows stand over the start window.
class StartDeviceWindows : public QObject
{
    Q_OBJECT

public:
    StartDeviceWindows(QWidget *window, Qel::DCRUniversal *repository, Qel::DeviceManager *devices,
                       DemoDeviceController *demoDevices, Qel::FirmwareRepositoryUniversal *firmware,
                       const std::shared_ptr<const Qel::DeviceTypeExpert> &typeExpert, DeviceOverviewModel *table,
                       FirmwareUpdateUIHelper *firmwareFlows, AbstractConWindowFactory *controllerWindows,
                       QObject *parent = nullptr);
    // The windows go here, before the devices and sync managers they speak to.
    ~StartDeviceWindows() override;

    void toggleControllerShown(const ManagerDeviceEntry *entry, bool show);
    void actuallyShowController(const ManagerDeviceEntry *entry);
    void showMonitorUiForDevice(Zan::Device *device);
    void showUpmForDevice(Zan::Device *device);
    void openDeviceDoctor(Zan::Device *device);
    AbstractControllerWindow *controllerWindowFor(Zan::Device *device) const { return m_controllerWindows.value(device).data(); }
    QWidget *monitorWindowFor(Zan::Device *device) const { return m_monitorWindows.value(device); }
    QWidget *userPresetManagerFor(Zan::Device *device) const { return m_upmWindows.value(device); }
    // True while one of the windows is on screen.
    bool isAnyWindowVisible() const;

private:
    void forgetWindowsOf(Zan::Device *device);
    void closeWindowsOf(Zan::Device *device);
    bool isDemoDevice(const Zan::Device *device) const;

    QWidget *m_window;
    Qel::DCRUniversal *m_repository;
    Qel::DeviceManager *m_devices;
    DemoDeviceController *m_demoDevices;
    Qel::FirmwareRepositoryUniversal *m_firmware;
    std::shared_ptr<const Qel::DeviceTypeExpert> m_typeExpert;
    DeviceOverviewModel *m_table;
    FirmwareUpdateUIHelper *m_firmwareFlows;
    AbstractConWindowFactory *m_windowFactory;
    QMap<Zan::Device *, QSharedPointer<AbstractControllerWindow>> m_controllerWindows;
    QMap<Zan::Device *, QPointer<QWidget>> m_monitorWindows;
    QMap<Zan::Device *, QPointer<QWidget>> m_upmWindows;
    QSet<Zan::Device *> m_watchedDevices;
};
