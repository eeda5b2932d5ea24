// The start window as the program builds it (Program::setUp): empty, filled with four virtual devices and
// two custom controllers, its "&File" menu, the "Unknown Filetype" box and the questions before erasing all
// data, resetting a device to generic and erasing a custom controller.

#include "app/devices/overview/managerdeviceentry.h"
#include "app/start/devicecommbox.h"
#include "app/start/startcuscontab.h"
#include "app/start/devtools.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startdeviceactions.h"
#include "app/start/program.h"
#include "app/start/programrun.h"
#include "zan/protocol/basicheader.h"
#include "zan/protocol/slipdataexchanger.h"
#include "gallery/app/gallery.h"

#include "qel/cuscon/devicesyncer.h"
#include "qel/cuscon/manager.h"
#include "qel/cuscon/overviewmodel.h"
#include "qel/cuscon/submissionmodel.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devicetypeexpert.h"
#include "zan/cuscondef/cuscondefinition.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/devices/device.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "zan/preset/treetags.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// Turns the event loop for the full span, whatever happens in it, so that timers, queued signals
// and delayed answers are handled while the page waits. The 20 is only the longest one call may go
// on: processEvents returns earlier when nothing is pending, and the loop then calls it again.
void runEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Compares the text as written, mnemonic ampersand included, so the caller has to pass "&File" and
// not "File". A null result means either that no entry matches or that the matching entry has no
// menu.
QMenu *menuNamed(QMainWindow &window, const QString &title)
{
    for (QAction *action : window.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// Gives the submission model a type expert that needs no lookup: the answer is the same for each
// device and both arguments are ignored.
class PlainTypeNames : public Qel::DeviceTypeExpert
{
public:
    QString modelNameOrType(const Zan::Device *, bool) const override { return QStringLiteral("Amplifier"); }
};

// A gain on input 0 of each device, submitted with its neutral values; returns once the submission ended.
void installController(Qel::Cus::Manager *manager, const QString &name, const QColor &colour,
                       const std::vector<Zan::Device *> &devices)
{
    // Shared, because the submission model gets it while this function still needs it afterwards
    // to build the neutral values.
    auto definition = std::make_shared<Zan::CusConDefinition>(name, colour);
    Zan::CusConCtlDefinition gain;
    gain.name = "Level";
    gain.type = Zan::CusConCtlType::Gain;
    for (const Zan::Device *device : devices)
        gain.connections.push_back({device->uniqueId(), Zan::TIAddr{Zan::DeviceTag, Zan::InputTag, 0}});
    definition->addControl(gain);
    // The model lives on this stack frame, so the function may not return before both waits below
    // are over.
    Qel::Cus::SubmissionModel model(manager, std::make_shared<PlainTypeNames>());
    bool installed = false;
    bool valued = false;
    // Both signals are connected before anything is submitted, so a submission that ends within
    // the call itself still sets its flag.
    QObject::connect(&model, &Qel::Cus::SubmissionModel::submissionFinished, [&] { installed = true; });
    QObject::connect(&model, &Qel::Cus::SubmissionModel::valueSubmissionFinished, [&] { valued = true; });
    model.submitToDevices(devices, definition);
    // Waits in slices of 10 ms and at most 500 of them, about five seconds, so a submission that
    // never reports its end cannot hang the gallery. The values below are sent after that in
    // either case.
    for (int i = 0; i < 500 && !installed; ++i)
        runEventsFor(10);
    // The values are a second submission with its own end signal. It follows the wait above, so
    // that the devices have been given the controller whose values these are.
    model.submitValues(definition->buildZeroValues());
    for (int i = 0; i < 500 && !valued; ++i)
        runEventsFor(10);
}

} // namespace

// The pictures build on each other in one window: it is taken empty first, then filled with
// devices, then with controllers. Moving a step changes what the later pictures show.
CORVANA_GALLERY_PAGES("start")
{
    // Injected devices outlive the window's device manager, which goes with the program after the page.
    static std::vector<std::unique_ptr<Zan::MockDevice>> devices;
    {
        Program &program = gallery.program();
        const Qel::DCRUniversal &repository = *program.repository();
        ProgramRun &run = *program.run();
        const QSize size(700, 520);
        JovManagerWindow &window = *program.startWindow();
        window.show();
        gallery.save(&window, QStringLiteral("start-empty"), size);
        // Found by its object name; the hover picture takes both the pointer position and the text
        // from this button, so the name here has to follow the one set in the window.
        auto *systemButton = window.findChild<QPushButton *>(QStringLiteral("jovSystemButton"));
        gallery.saveWithHoverText(&window, QStringLiteral("start-empty-hover"), size,
                                  systemButton->mapTo(&window, systemButton->rect().center()), systemButton->toolTip());
        if (QMenu *file = menuNamed(window, QStringLiteral("&File"))) {
            // The menu is pictured without being popped up from the menu bar, so it is sized to
            // its entries here.
            file->adjustSize();
            gallery.save(file, QStringLiteral("start-file-menu"), QSize(220, 80));
        }

        // The developers' console with a command sent, an answer and a time-out printed.
        if (DevTools *tools = window.devTools()) {
            DeviceCommBox *console = tools->console();
            console->sendDeviceDataReq();
            const auto header = QSharedPointer<Zan::BasicHeader>::create();
            // No device is connected yet, so the answer is made by emitting the exchanger's signal
            // directly. The explicit length of 4 keeps the last byte: without it the array would
            // end before the zero.
            emit run.deviceManager()->slipDataExchanger()->receivedResponse(Zan::DeviceCommand(), header,
                                                                            QByteArray("\x01\xab\x10\x00", 4));
            // The same signal with an empty payload is the time-out.
            emit run.deviceManager()->slipDataExchanger()->receivedResponse(Zan::DeviceCommand(), header, QByteArray());
            gallery.save(tools, QStringLiteral("start-devtools-console"), QSize(460, 480));
        }

        gallery.saveBoxes({QStringLiteral("start-unknown-filetype")},
                          [&] { window.processFileOpenRequest(QStringLiteral("/home/notes.XYZ")); });

        Qel::MockDeviceFactory factory(&repository);
        // The order counts: the entries with type 0 become devices[2] and devices[3], the two
        // amplifiers that the custom controllers below are installed on.
        const struct {
            const char *name;
            int type; // 0: second generation
        } made[] = {{"Stage Left", 154}, {"Stage Right", 154}, {"Delay Line", 0}, {"Monitor Rack", 0}};
        for (const auto &m : made) {
            // The factory keeps its settings from one build to the next, so name and type are set
            // before each device is built.
            factory.setName(QLatin1String(m.name));
            if (m.type) {
                factory.setDeviceTypeId(Zan::DeviceTypeId(m.type));
                devices.push_back(factory.buildJovDevice(Zan::DeviceTypeId(m.type)));
            } else {
                devices.push_back(factory.buildAmp2Device(true));
            }
            // A short answer delay lets the devices get through their exchanges within the fixed
            // waits below.
            devices.back()->setAnswerDelay(std::chrono::milliseconds(1));
            // The manager gets a bare pointer and the vector stays the owner. When the vector
            // grows it moves the unique_ptrs, not the devices, so pointers handed out earlier stay
            // valid.
            run.deviceManager()->injectDevice(devices.back().get());
        }
        runEventsFor(1500);
        gallery.save(&window, QStringLiteral("start-filled"), size);

        const ManagerDeviceEntry entry(devices.front().get(), window.deviceOverviewModel());
        gallery.saveBoxes({QStringLiteral("start-erase-all-data")}, [&] { window.deviceActions()->eraseFlash(&entry, false); });

        // A module whose firmware can be reset to generic.
        factory.setName(QStringLiteral("Fill Cluster"));
        factory.setDeviceTypeId(Zan::DeviceTypeId(154));
        // Set only now, so that the four devices above keep the factory's own version.
        factory.setFirmwareVersion(Zan::FirmwareVersionNumber(1, 0, 4, 5));
        devices.push_back(factory.buildJovDevice(Zan::DeviceTypeId(154)));
        devices.back()->setAnswerDelay(std::chrono::milliseconds(1));
        // This fifth device is never injected: the entry made here is all the question needs, and
        // the window's list stays at four devices.
        const ManagerDeviceEntry resettable(devices.back().get(), window.deviceOverviewModel());
        gallery.saveBoxes({QStringLiteral("start-reset-to-generic")}, [&] { window.deviceActions()->resetDevice(&resettable); });

        // Two custom controllers over the two amplifiers, on the controller tab.
        run.customControllers()->setRescanIntervalMs(50);
        // This controller spans both amplifiers and the next one only "Monitor Rack", so the table
        // shows one of each kind.
        installController(run.customControllers(), QStringLiteral("Front Fill"), QColor(0, 160, 255),
                          {devices[2].get(), devices[3].get()});
        installController(run.customControllers(), QStringLiteral("Balcony"), QColor(230, 120, 0), {devices[3].get()});
        // At a rescan every 50 ms this leaves room for about 20 scans, so both controllers can
        // reach the table before its picture.
        runEventsFor(1000);
        window.findChild<QTabWidget *>(QStringLiteral("tableTabs"))->setCurrentIndex(1);
        gallery.save(&window, QStringLiteral("start-filled-controllers"), size);
        // A null entry for the first row leaves this picture out.
        if (const Qel::Cus::OverviewModel::Entry *controller =
                window.findChild<Qel::Cus::OverviewModel *>()->entryForRow(0))
            gallery.saveBoxes({QStringLiteral("start-erase-controller")}, [&] { window.cusConTab()->triggerEraseCusCon(controller); });
        // The window belongs to the program and outlasts this page, so it is hidden and not
        // destroyed.
        window.hide();
    }
}
