// The controller window of a virtual amplifier as the program opens it (Program::setUp, the device row's
// controller button, the preset library installed first when the amplifier asks for it): without a channel
// in use and with four one-way channels, its dashboard and a channel tab; the virtual device manager.

#include "app/common/abstractcontrollerwindow.h"
#include "app/devices/firmware/amp2presetlibuploaddialog.h"
#include "app/devices/krel/controllerwindow.h"
#include "app/devices/overview/deviceoverviewmodel.h"
#include "app/devices/overview/managerdeviceentry.h"
#include "app/start/jovmanagerwindow.h"
#include "app/start/startdevicewindows.h"
#include "app/start/program.h"
#include "app/start/programrun.h"
#include "app/devices/krel/mockdevicedialog.h"
#include "app/devices/krel/tablogicalchannel.h"
#include "gallery/app/frozenmeters.h"
#include "gallery/app/gallery.h"

#include "qel/cuscon/manager.h"
#include "qel/firmware/firmwarerepositoryuniversal.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/logicalchannels.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "qel/virtualdevices/mockdevicelistmodel.h"
#include "qel/virtualdevices/mocklivemode.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/dpreset.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QPushButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>

using namespace std::chrono_literals;

namespace {

// Drives the running program to picture a virtual amplifier's controller window, then pictures the
// virtual device dialog. The page injects the amplifier, waits for its syncer to report InSync,
// opens the window through the device table, then loads presets with replace() and calms the
// window with settle() before pictures are taken. Waiting means turning the event loop until a
// condition holds or a time limit passes, so that work queued on this thread can go on meanwhile.
// If the syncer does not get in sync or no window opens, the page returns before its first
// picture.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the first turn, so one that already holds returns without
    // handling events. The 20 ms is an upper bound for a turn, not a sleep: with nothing pending
    // the loop goes round at once.
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked again after the loop, so a condition that came true in the last turn before the time
    // limit still counts. A condition therefore runs at least twice and has to bear being
    // repeated.
    return done();
}

// The device row's controller button; when the amplifier asks for its preset library first, the upload
// dialog's "Upload" before the window opens.
KrelCon::ControllerWindow *openController(JovManagerWindow &start, Zan::Device *device)
{
    DeviceOverviewModel *table = start.deviceOverviewModel();
    // rowForDevice() is negative while the table has no row for the device, and the row's action
    // is only asked for once there is one.
    if (!spinUntil([&] { return table->rowForDevice(device) >= 0; }))
        return nullptr;
    QAction *toggle = table->actionForDevice(device, ManagerDeviceEntry::ToggleController);
    if (!toggle)
        return nullptr;
    // Setting the checked state leaves an already checked action alone, where a trigger would
    // switch it off again.
    toggle->setChecked(true);
    QCoreApplication::processEvents();
    // The window may be there after that single turn of the loop; only when it is not does the
    // detour through the upload dialog begin.
    if (!start.deviceWindows()->controllerWindowFor(device)) {
        Kos::Sui::Amp2PresetLibUploadDialog *library = nullptr;
        // The dialog is not handed to this function, so it is looked for among the top-level
        // widgets. A hidden one leaves the earlier find in place. If none shows up within 5 s,
        // library stays null and the click is skipped.
        spinUntil([&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<Kos::Sui::Amp2PresetLibUploadDialog *>(widget))
                    library = dialog->isVisible() ? dialog : library;
            return library != nullptr;
        });
        QPushButton *upload = nullptr;
        if (library)
            for (QPushButton *button : library->findChildren<QPushButton *>())
                if (button->text() == QLatin1String("Upload"))
                    upload = button;
        // The button gets up to 20 s to become enabled, because click() does nothing on a disabled
        // button. The 30 s wait for the window follows whether or not there was a click.
        if (upload && spinUntil([&] { return upload->isEnabled(); }, 20000))
            upload->click();
        spinUntil([&] { return start.deviceWindows()->controllerWindowFor(device) != nullptr; }, 30000);
    }
    // The cast gives null both for a missing window and for one of another class, so the caller
    // needs a single test.
    return qobject_cast<KrelCon::ControllerWindow *>(start.deviceWindows()->controllerWindowFor(device));
}

} // namespace

CORVANA_GALLERY_PAGES("krel")
{
    JovManagerWindow &start = *gallery.program().startWindow();
    Qel::DCRUniversal &repository = *gallery.program().repository();
    Qel::DeviceManager *runDevices = gallery.program().run()->deviceManager();
    Qel::MockDeviceFactory factory(&repository);
    factory.setDeviceTypeId(Zan::DeviceTypeId(176));
    factory.setVendorId(Zan::VendorId(4));
    factory.setName(QStringLiteral("Stage Right"));
    // Firmware the controller takes without asking for an update first.
    factory.setFirmwareVersion(Zan::Krel::FirmwareReleaseVersion);
    // Injected, never polled: nothing is sent. It outlives the program's device manager.
    static std::unique_ptr<Qel::Amp2MockDevice> amplifier;
    amplifier = factory.buildAmp2Device(true);
    amplifier->setAnswerDelay(1ms);
    // The device manager gets the bare pointer; ownership stays with the static unique_ptr.
    runDevices->injectDevice(amplifier.get());
    // The levels of one monitoring packet from the generator's first values, not of as many random ones as
    // the run's timing let through.
    if (auto *live = amplifier->findChild<Qel::MockLiveMode *>())
        QObject::disconnect(live, nullptr, amplifier.get(), nullptr);
    // Filled by the wait below and captured by reference in replace() and settle(), which may only
    // run after the null check.
    Qel::SyncManagerAmp2 *syncer = nullptr;
    spinUntil([&] {
        syncer = qobject_cast<Qel::SyncManagerAmp2 *>(runDevices->syncerForDevice(amplifier.get()));
        return syncer != nullptr;
    });
    using State = Qel::AbstractSyncManager::LinkState;
    // The short circuit keeps the state from being read without a syncer.
    if (!syncer || !spinUntil([&] { return syncer->currentLinkState() == State::InSync; }))
        return;
    Zan::DPreset *live = syncer->preset();
    // Builds on an empty preset at each call, so nothing set for an earlier picture is left in the
    // next. The state is copied into the syncer's own preset, which keeps the live pointer valid,
    // and must be there before syncPresetToDevice() sends it.
    const auto replace = [&](const std::function<void(Zan::DPreset *)> &edit) {
        std::unique_ptr<Zan::DPreset> preset(Qel::Amp2::buildEmptyPreset(&repository, DAGlobalBin::SpecVYK260K));
        edit(preset.get());
        live->copyStateFrom(preset.get(), true);
        syncer->syncPresetToDevice();
        spinUntil([&] { return syncer->currentLinkState() == State::InSync; });
    };

    // Declared ahead of settle(), which captures it by reference and reads it when called;
    // settle() must not run until the null check below has passed.
    KrelCon::ControllerWindow *window = nullptr;
    // The glass overlay covers the window while anything is in flight.
    const auto settle = [&] {
        spinUntil([&] { return syncer->currentLinkState() == State::InSync; });
        QElapsedTimer pause;
        pause.start();
        // This pause has no early exit: events are handled for the full 300 ms even when the link
        // is in sync at once.
        while (pause.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Repeated at each settle() because freeze() reaches just the meters that exist at that
        // moment, and a new preset can bring new ones. It comes before the packet so that the
        // levels are set under the stopped clock, and the generator is reset first so that each
        // picture gets the same values.
        GalleryMeters::freeze(window);
        Qel::Amp2MockDevice::resetMonitoringGenerator();
        amplifier->sendMonitoringPacket();
        QCoreApplication::processEvents();
    };
    window = openController(start, amplifier.get());
    if (!window)
        return;
    window->show();
    // The result is not looked at: after 5 s without a preset list the pictures are taken all the
    // same.
    spinUntil([&] { return syncer->xoverPresetInfoList().nPresets() > 0; });
    // An edit that does nothing leaves the bare empty preset, hence no channel in use.
    replace([](Zan::DPreset *) {});
    settle();
    gallery.save(window, QStringLiteral("window-empty"), QSize(1000, 680));

    // Four one-way channels of the amplifier's catalogue, one output each.
    const struct
    {
        const char *name;
        const char *component;
        QColor colour;
    } channels[] = {{"Main L", "fs1", QColor(230, 200, 40)},
                    {"Main R", "fs1", QColor(40, 90, 200)},
                    {"Sub", "bb", QColor(200, 40, 60)},
                    {"Front Fill", "fs3", QColor(60, 170, 90)}};
    // Input n feeds output n, so the four channels take inputs and outputs 0 to 3.
    replace([&](Zan::DPreset *p) {
        for (int n = 0; n < 4; ++n) {
            const QString base = QStringLiteral("/device/input[%1]/").arg(n);
            const auto write = [&](const QString &address, const QVariant &value) {
                p->writeValue(Zan::TIAddr::fromString(address), value, true);
            };
            write(base + QStringLiteral("name"), QString::fromLatin1(channels[n].name));
            write(base + QStringLiteral("colour"), channels[n].colour);
            // Alternates between two input types: 3, 4, 3, 4 for n = 0 to 3.
            write(base + QStringLiteral("inputtype"), 3 + n % 2);
            // Gives 0, -2.5, -5 and -7.5, a different gain for each channel.
            write(base + QStringLiteral("gain"), -2.5 * n);
            // n = 0 and 1 take mock.sys1, n = 2 takes mock.sys3 and n = 3 takes mock.sys2; the
            // component in the table above has to belong to that product line.
            write(base + QStringLiteral("speaker-preset-ref/product-line-id"),
                  QString::fromLatin1(n == 2 ? "mock.sys3" : n == 3 ? "mock.sys2" : "mock.sys1"));
            write(base + QStringLiteral("speaker-preset-ref/speaker-component-id"), QString::fromLatin1(channels[n].component));
            write(base + QStringLiteral("speaker-preset-ref/preset-id"), QStringLiteral("default"));
            const QString output = QStringLiteral("/device/output[%1]/").arg(n);
            write(output + QStringLiteral("input-ref"), n);
            write(output + QStringLiteral("speaker-component-channel-id"), 0);
        }
        // The three bands are created before the loop writes to eq[0], eq[1] and eq[2].
        p->setNChildren(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]")), QStringLiteral("eq"), 3);
        const double frequencies[] = {80, 1200, 9000};
        for (int i = 0; i < 3; ++i) {
            const QString band = QStringLiteral("/device/input[0]/eq[%1]/").arg(i);
            p->writeValue(Zan::TIAddr::fromString(band + QStringLiteral("eqtype")), 4, true);
            p->writeValue(Zan::TIAddr::fromString(band + QStringLiteral("frequency")), frequencies[i], true);
            // The bands come out as 80 with gain 3, 1200 with gain -4 and 9000 with gain 3.
            p->writeValue(Zan::TIAddr::fromString(band + QStringLiteral("gain")), i == 1 ? -4.0 : 3.0, true);
            p->writeValue(Zan::TIAddr::fromString(band + QStringLiteral("quality")), 1.4, true);
            p->writeValue(Zan::TIAddr::fromString(band + QStringLiteral("active")), true, true);
        }
        // Output 1 is fed by input 1, so the mute falls on "Main R" alone.
        p->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/output[1]/mute")), true, true);
    });
    window->tabs()->setCurrentIndex(0);
    // save() hides the window after its picture, so it is shown again for settle() to work on a
    // visible one.
    window->show();
    settle();
    gallery.save(window, QStringLiteral("window-four-channels"), QSize(1000, 680));
    window->show();
    window->tabs()->setCurrentIndex(1);
    settle();
    gallery.save(window, QStringLiteral("channel-tab"), QSize(1000, 680));
    window->hide();

    // The virtual device manager with two amplifiers, the second offline, over a device manager of its own.
    Qel::DeviceManager manager(&repository, QHostAddress(QHostAddress::LocalHost));
    const QString emptyFolder = QDir::temp().filePath(QStringLiteral("corvana-gallery-no-firmware"));
    Qel::FirmwareRepositoryUniversal firmware(emptyFolder, emptyFolder);
    // Declared after the manager and the firmware repository whose addresses it takes, and so
    // destroyed before them.
    KrelCon::MockDeviceDialog devices(&repository, &manager, &firmware);
    devices.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Delay Line"));
    devices.buildMockDevice();
    devices.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Side Fill"));
    devices.buildMockDevice();
    auto *list = devices.findChild<QListView *>(QStringLiteral("deviceListView"));
    // Row 1 is the second device built, "Side Fill". Clearing first leaves it as the sole
    // selection for toggleMockDevice().
    list->selectionModel()->select(devices.model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    devices.toggleMockDevice();
    devices.show();
    gallery.save(&devices, QStringLiteral("virtual-device-manager"), QSize(400, 256));
}
