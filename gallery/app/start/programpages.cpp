// The program's windows as users meet them, from the program as main builds it: the start window with
// the demo devices on, the designer, the system design, the virtual device manager and the demo
// amplifier's controller window.

#include "app/common/abstractcontrollerwindow.h"
#include "app/common/systemmodule.h"
#include "app/devices/demo/demodevicecontroller.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startmodules.h"
#include "app/start/startdevicewindows.h"
#include "app/start/program.h"
#include "app/start/programrun.h"
#include "gallery/app/gallery.h"
#include "qel/sync/abstractsyncmanager.h"
#include "zan/devices/mockdevice.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

QAction *helpAction(QMainWindow &window, const QString &text)
{
    for (QAction *menu : window.menuBar()->actions())
        if (menu->text() == QLatin1String("&Help") && menu->menu())
            for (QAction *action : menu->menu()->actions())
                if (action->text() == text)
                    return action;
    return nullptr;
}

// Runs the events until the condition holds or two seconds passed.
bool settle(const std::function<bool()> &condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

} // namespace

CORVANA_GALLERY_PAGES("start")
{
    JovManagerWindow &start = *gallery.program().startWindow();
    QAction *demo = helpAction(start, QStringLiteral("Demo Devices"));
    if (!demo)
        return;
    demo->setChecked(true);
    const DemoDeviceController *demoDevices = gallery.program().run()->demoDevices();
    Zan::Device *amplifier = demoDevices->demoDevices().empty() ? nullptr : demoDevices->demoDevices().back().get();
    // Every demo device listed, as the user sees them once they are on: the amplifier and the modules, which
    // come up later than it.
    settle([&] {
        const auto &devices = demoDevices->demoDevices();
        return amplifier && std::all_of(devices.begin(), devices.end(), [&](const auto &device) {
                   const Qel::AbstractSyncManager *syncer = start.deviceOverviewModel()->syncerForDevice(device.get());
                   return syncer && syncer->currentLinkState() == Qel::AbstractSyncManager::LinkState::InSync;
               }) && start.deviceOverviewModel()->rowCount() >= int(devices.size());
    });
    start.show();
    // The rows' buttons follow the rows a turn of the view's layout later.
    QElapsedTimer laidOut;
    laidOut.start();
    settle([&] { return laidOut.elapsed() > 300; });
    gallery.save(&start, QStringLiteral("program-start"), QSize(700, 520));

    start.modules()->openDeveloper();
    if (QMainWindow *designer = start.modules()->designerWindow())
        gallery.save(designer, QStringLiteral("program-designer"), QSize(1280, 800));
    start.modules()->openJovSystem();
    if (QMainWindow *system = start.modules()->systemWindow())
        gallery.save(system, QStringLiteral("program-system"), QSize(1280, 800));

    if (QAction *virtualDevices = helpAction(start, QStringLiteral("Show Virtual Device Manager"))) {
        const QWidgetList before = QApplication::topLevelWidgets();
        virtualDevices->trigger();
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget != &start && !widget->inherits("QMenu") && widget->isWindow()
                && widget->windowTitle().contains(QLatin1String("Virtual")))
                gallery.save(widget, QStringLiteral("program-virtual-devices"), QSize(640, 420));
    }
    if (QAction *controller = amplifier ? start.deviceOverviewModel()->actionForDevice(
                                              amplifier, ManagerDeviceEntry::ToggleController)
                                        : nullptr) {
        controller->setChecked(true);
        if (settle([&] { return start.deviceWindows()->controllerWindowFor(amplifier) != nullptr; }))
            gallery.save(start.deviceWindows()->controllerWindowFor(amplifier), QStringLiteral("program-controller"), QSize(1100, 700));
    }
    start.hide();
}
