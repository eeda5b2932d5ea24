// The start window: empty, filled with four virtual devices, its "&File" menu without the modules, the
// "Unknown Filetype" box and the question before erasing all data.

#include "app/devices/overview/managerdeviceentry.h"
#include "app/start/jovmanagerwindow.h"
#include "gallery/app/gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

namespace {

void runEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QMenu *menuNamed(QMainWindow &window, const QString &title)
{
    for (QAction *action : window.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

} // namespace

CORVANA_GALLERY_PAGES("start")
{
    // The window's databases and markers go to a folder of their own, not to the user's data.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    {
        Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
        // Injected devices outlive the window's device manager.
        std::vector<std::unique_ptr<Zan::MockDevice>> devices;
        const QSize size(700, 520);
        JovManagerWindow window(&repository, 16, QHostAddress::LocalHost, {});
        gallery.save(&window, QStringLiteral("start-empty"), size);
        auto *systemButton = window.findChild<QPushButton *>(QStringLiteral("jovSystemButton"));
        gallery.saveWithHoverText(&window, QStringLiteral("start-empty-hover"), size,
                                  systemButton->mapTo(&window, systemButton->rect().center()), systemButton->toolTip());
        if (QMenu *file = menuNamed(window, QStringLiteral("&File"))) {
            file->adjustSize();
            gallery.save(file, QStringLiteral("start-file-menu"), QSize(220, 80));
        }

        gallery.saveBoxes({QStringLiteral("start-unknown-filetype")},
                          [&] { window.processFileOpenRequest(QStringLiteral("/home/notes.XYZ")); });

        Qel::MockDeviceFactory factory(&repository);
        const struct {
            const char *name;
            int type; // 0: second generation
        } made[] = {{"Stage Left", 154}, {"Stage Right", 154}, {"Delay Line", 0}, {"Monitor Rack", 0}};
        for (const auto &m : made) {
            factory.setName(QLatin1String(m.name));
            if (m.type) {
                factory.setDeviceTypeId(Zan::DeviceTypeId(m.type));
                devices.push_back(factory.buildJovDevice(Zan::DeviceTypeId(m.type)));
            } else {
                devices.push_back(factory.buildAmp2Device(true));
            }
            devices.back()->setAnswerDelay(std::chrono::milliseconds(1));
            window.deviceManager()->injectDevice(devices.back().get());
        }
        runEventsFor(1500);
        gallery.save(&window, QStringLiteral("start-filled"), size);

        const ManagerDeviceEntry entry(devices.front().get(), window.deviceOverviewModel());
        gallery.saveBoxes({QStringLiteral("start-erase-all-data")}, [&] { window.eraseFlash(&entry, false); });
    }
    qputenv("HOME", oldHome);
}
