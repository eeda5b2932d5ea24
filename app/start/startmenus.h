#pragma once

#include "app/start/startparts.h"

#include <QObject>

class DevTools;
class DeviceLoggingWindow;
class LogFileView;
class QAction;
class QMenu;
class QMenuBar;
class StartCusConTab;
class StartModules;
class StartUploads;

// The start window's menus: their commands go to the window's jobs and to the log, device logger,
// about box and developer tools kept here. A module that is absent leaves its commands visible and
// disabled with a hover text saying so.
class StartMenus : public QObject
{
    Q_OBJECT

public:
    // The jobs and tools the commands reach; none is owned.
    struct Targets
    {
        StartUploads *uploads;
        StartCusConTab *cusConTab;
        StartModules *modules;
        DevTools *devTools;
    };
    // Fills the menu bar; the log view and the device logger are the window's children.
    StartMenus(QMenuBar *bar, const StartParts &parts, const Targets &targets, QObject *parent = nullptr);

    // The menu of the custom-controller tab's create button.
    QMenu *createCusConMenu() const { return m_createCusConMenu; }
    // Hides an empty devices menu and the batch firmware update when no firmware comes with the build.
    void updateStructure();

    void showAbout();
    void showLog();
    void updateStyleSheet();
    void openDeviceLogger();

signals:
    void offlineDevicesShownChanged(bool shown);

private:
    void build(QMenuBar *bar);

    StartParts m_parts;
    Targets m_targets;
    LogFileView *m_logView = nullptr;
    DeviceLoggingWindow *m_deviceLogger = nullptr;
    QMenu *m_devicesMenu = nullptr;
    QMenu *m_createCusConMenu = nullptr;
    QAction *m_batchUpdateAction = nullptr;
};
