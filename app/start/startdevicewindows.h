#pragma once

#include "app/start/startparts.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>

class AbstractControllerWindow;
class ManagerDeviceEntry;
class QWidget;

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
    explicit StartDeviceWindows(const StartParts &parts, QObject *parent = nullptr);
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

    StartParts m_parts;
    QMap<Zan::Device *, QSharedPointer<AbstractControllerWindow>> m_controllerWindows;
    QMap<Zan::Device *, QPointer<QWidget>> m_monitorWindows;
    QMap<Zan::Device *, QPointer<QWidget>> m_upmWindows;
    QSet<Zan::Device *> m_watchedDevices;
};
