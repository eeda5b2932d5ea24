// The per-device windows of the start window: controller, monitoring, user preset manager and repair
// dialog, one window of each kind per device, re-shown on a repeated request.

#include "app/start/startdevicewindows.h"

#include "app/common/abstractcontrollerwindow.h"
#include "app/common/abstractconwindowfactory.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "app/devices/dialogs/userpresetmanagerwindow.h"
#include "app/devices/firmware/devicedoctordialog.h"
#include "app/devices/firmware/firmwareupdateuihelper.h"
#include "app/devices/monitor/simplemonitoringwindow.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/managerdeviceentry.h"
#include "app/logging.h"
#include "qel/sync/abstractsyncmanager.h"
#include "qel/sync/devicemanager.h"
#include "zan/devices/device.h"
#include "zan/devices/mockdevice.h"
#include "zangui/scaling/widgethelpers.h"

#include <QAction>
#include <QDialog>

namespace {

// The result of the preset library dialog's testing bypass.
constexpr int PresetLibIgnored = 2;

// Accepts a raw pointer or a QPointer that has turned null because the row's action was deleted,
// so a window may close after its row has gone.
void uncheck(QAction *action)
{
    if (action)
        action->setChecked(false);
}

} // namespace

StartDeviceWindows::StartDeviceWindows(QWidget *window, Qel::DCRUniversal *repository, Qel::DeviceManager *devices,
                                       DemoDeviceController *demoDevices, Qel::FirmwareRepositoryUniversal *firmware,
                                       const std::shared_ptr<const Qel::DeviceTypeExpert> &typeExpert,
                                       DeviceOverviewModel *table, FirmwareUpdateUIHelper *firmwareFlows,
                                       AbstractConWindowFactory *controllerWindows, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_repository(repository)
    , m_devices(devices)
    , m_demoDevices(demoDevices)
    , m_firmware(firmware)
    , m_typeExpert(typeExpert)
    , m_table(table)
    , m_firmwareFlows(firmwareFlows)
    , m_windowFactory(controllerWindows)
{
    DeviceOverviewModel *m = table;
    // Passes the entry on, since the toggle needs its action as well as its device. The
    // connections below need just the device and turn a null entry into a null device, which their
    // slots ignore.
    connect(m, &DeviceOverviewModel::toggleControllerRequested, this, &StartDeviceWindows::toggleControllerShown);
    connect(m, &DeviceOverviewModel::monitorRequested, this,
            [this](const ManagerDeviceEntry *entry) { showMonitorUiForDevice(entry ? entry->device() : nullptr); });
    connect(m, &DeviceOverviewModel::showUserPresetManagerRequested, this,
            [this](const ManagerDeviceEntry *entry) { showUpmForDevice(entry ? entry->device() : nullptr); });
    connect(m, &DeviceOverviewModel::deviceDoctorRequested, this,
            [this](const ManagerDeviceEntry *entry) { openDeviceDoctor(entry ? entry->device() : nullptr); });
}

StartDeviceWindows::~StartDeviceWindows()
{
    // Controllers go through their shared pointers, the others by explicit delete. Those others
    // are children of m_window, so one that Qt has already deleted with its parent leaves a null
    // QPointer, and deleting null does nothing.
    m_controllerWindows.clear();
    for (auto *windows : {&m_monitorWindows, &m_upmWindows})
        for (const QPointer<QWidget> &window : qAsConst(*windows))
            delete window.data();
}

// A hidden controller stays in its map, so an entry alone doesn't count as a window on screen. Qt
// reports a minimised window as visible, so that one does count.
bool StartDeviceWindows::isAnyWindowVisible() const
{
    for (const auto &window : m_controllerWindows)
        if (window && window->isVisible())
            return true;
    for (const auto *windows : {&m_monitorWindows, &m_upmWindows})
        for (const QPointer<QWidget> &window : *windows)
            if (window && window->isVisible())
                return true;
    return false;
}

// Uses the device purely as a map key and doesn't read through it, because this also runs from the
// device's destroyed signal. take() yields null for a device without such a window.
void StartDeviceWindows::closeWindowsOf(Zan::Device *device)
{
    m_controllerWindows.remove(device);
    delete m_monitorWindows.take(device);
    delete m_upmWindows.take(device);
}

// The address decides, looked up in both lists of the demo controller.
bool StartDeviceWindows::isDemoDevice(const Zan::Device *device) const
{
    for (const auto *devices : {&m_demoDevices->demoDevices(), &m_demoDevices->definitionDevices()})
        for (const auto &demo : *devices)
            if (demo.get() == device)
                return true;
    return false;
}

// Starts the watch on a device and closes nothing itself. The set keeps the connections single:
// opening controller, monitor and preset manager for one device calls this three times but
// connects once.
void StartDeviceWindows::forgetWindowsOf(Zan::Device *device)
{
    if (m_watchedDevices.contains(device))
        return;
    m_watchedDevices.insert(device);
    // A device that goes away takes its windows with it: they would speak to a device and sync manager
    // that no longer exist. A demo device switched off is gone for the user too.
    connect(device, &QObject::destroyed, this, [this, device] {
        // The address must leave the set, because a new device may be allocated at the same place
        // and would then go unwatched.
        m_watchedDevices.remove(device);
        closeWindowsOf(device);
    });
    connect(device, &Zan::Device::onlineStateChanged, this, [this, device] {
        // A real device that drops offline keeps its windows. A demo device stays in the watched
        // set, so windows opened for it later are covered by the same connections.
        if (!device->isOnline() && isDemoDevice(device))
            closeWindowsOf(device);
    });
}

// Hiding keeps the controller in the map for the next request. Showing passes two gates, firmware
// first and preset library second; a gate that isn't passed clears the check mark.
void StartDeviceWindows::toggleControllerShown(const ManagerDeviceEntry *entry, bool show)
{
    Zan::Device *device = entry ? entry->device() : nullptr;
    if (!device)
        return;
    QAction *action = entry->action(ManagerDeviceEntry::ToggleController);
    if (!show) {
        if (const auto window = m_controllerWindows.value(device))
            window->hide();
        return;
    }
    const AbstractConWindowFactory *factory = m_windowFactory;
    if (!factory) {
        uncheck(action);
        return;
    }
    // One arg() call fills both places, so a device named "%1" appears as typed and isn't taken
    // for a place marker.
    const QString text = tr("In order to work with this version of %1, the firmware on \"%2\" needs an update.")
                             .arg(factory->title(device), device->name());
    // The predicate tells when the firmware suffices, hence the negation.
    if (!m_firmwareFlows->requireFirmware(
            device, [factory](const Zan::Device *d) { return !factory->isFirmwareUpdateNeeded(d); }, text, true)) {
        uncheck(action);
        return;
    }
    if (!factory->isPresetLibUpdateNeeded(device)) {
        actuallyShowController(entry);
        return;
    }
    auto *dialog = qobject_cast<QDialog *>(factory->openPresetLibSingleDeviceUpdate(device, m_window));
    if (!dialog) {
        // No library dialog for this device: nothing opens, so the action must not stay checked.
        uncheck(action);
        return;
    }
    // The row's actions go with the row: a row removed meanwhile leaves nothing to show.
    QPointer<QAction> rowAlive(action);
    connect(dialog, &QDialog::finished, this, [this, entry, rowAlive, factory](int result) {
        if (!rowAlive)
            return;
        // The library is asked again, because the result alone doesn't prove an update. Result 0
        // with an outdated library clears the mark, 1 with a library now current opens the
        // controller, and 2 opens it even with the outdated one.
        if (result == PresetLibIgnored || !factory->isPresetLibUpdateNeeded(entry->device()))
            actuallyShowController(entry);
        else
            uncheck(rowAlive);
    });
}

// Expects an entry that has a device, and doesn't repeat the firmware and library checks of
// toggleControllerShown().
void StartDeviceWindows::actuallyShowController(const ManagerDeviceEntry *entry)
{
    Zan::Device *device = entry->device();
    if (const auto window = m_controllerWindows.value(device)) {
        window->showNormal();
        window->raise();
        return;
    }
    qCDebug(lcApp).noquote() << "Start Module::Controller"
                             << QStringLiteral("0x%1").arg(device->deviceData().typeId().value(), 0, 16);
    AbstractControllerWindow *window =
        m_windowFactory->buildController(entry->syncManager(), entry->action(ManagerDeviceEntry::ShowUserPresetManager));
    if (!window)
        return;
    QPointer<QAction> action(entry->action(ManagerDeviceEntry::ToggleController));
    connect(window, &AbstractControllerWindow::windowClosed, this, [action] { uncheck(action); });
    // From here the map's shared pointer owns the window. The raw pointer from
    // controllerWindowFor() must not be kept beyond this entry.
    m_controllerWindows.insert(device, QSharedPointer<AbstractControllerWindow>(window));
    forgetWindowsOf(device);
}

void StartDeviceWindows::showMonitorUiForDevice(Zan::Device *device)
{
    if (!device)
        return;
    // A window deleted meanwhile reads as null here, so a new one is built and replaces the stale
    // entry.
    if (QWidget *window = m_monitorWindows.value(device)) {
        ZanGui::showAndRaise(window);
        return;
    }
    auto *window = new SimpleMonitoringWindow(m_table->syncerForDevice(device), m_repository,
                                              m_typeExpert, m_window);
    // Makes the child of m_window a window of its own; without the flag it would be drawn inside
    // the start window. It is set before show(), because changing window flags hides a widget.
    window->setWindowFlag(Qt::Window);
    window->show();
    m_monitorWindows.insert(device, window);
    forgetWindowsOf(device);
}

void StartDeviceWindows::showUpmForDevice(Zan::Device *device)
{
    if (!device)
        return;
    Qel::AbstractSyncManager *syncer = m_table->syncerForDevice(device);
    if (QWidget *shown = m_upmWindows.value(device)) {
        ZanGui::showAndRaise(shown);
    } else {
        // Without a sync manager no list is asked for; either lack ends in the warning, with no
        // window and no resync.
        Qel::UserPresetListModel *model = syncer ? m_devices->userPresetListModelForDevice(device) : nullptr;
        if (!model) {
            qCWarning(lcApp) << "No user preset list for" << device->technicalName();
            return;
        }
        auto *window = new UserPresetManagerWindow(syncer, model, m_window);
        window->setWindowFlag(Qt::Window);
        window->show();
        connect(window, &UserPresetManagerWindow::deviceDoctorRequested, this, &StartDeviceWindows::openDeviceDoctor);
        m_upmWindows.insert(device, window);
        forgetWindowsOf(device);
    }
    // The list on screen is refreshed from the device every time.
    if (syncer)
        syncer->resyncAll(false);
}

void StartDeviceWindows::openDeviceDoctor(Zan::Device *device)
{
    if (!device)
        return;
    // exec() runs its own event loop until the dialog closes, and the dialog dies with this scope,
    // so it needs neither a map entry nor a watch on the device.
    DeviceDoctorDialog dialog(device, m_firmware, m_window);
    dialog.exec();
}
