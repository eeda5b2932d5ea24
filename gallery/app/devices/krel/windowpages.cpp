// The controller window of a virtual amplifier without a channel in use and with four one-way channels,
// its dashboard and a channel tab; the virtual device manager.

#include "app/devices/krel/controllerwindow.h"
#include "app/devices/krel/mockdevicedialog.h"
#include "app/devices/krel/tablogicalchannel.h"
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
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/dpreset.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>

using namespace std::chrono_literals;

namespace {

bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

CORVANA_GALLERY_PAGES("krel")
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    // Injected, never polled: nothing is sent.
    Qel::DeviceManager manager(&repository, QHostAddress(QHostAddress::LocalHost));
    Qel::Cus::Manager cusCon(&manager, &repository);
    Qel::MockDeviceFactory factory(&repository);
    factory.setDeviceTypeId(176);
    factory.setVendorId(Zan::VendorId(4));
    factory.setName(QStringLiteral("Stage Right"));
    std::unique_ptr<Qel::Amp2MockDevice> amplifier = factory.buildAmp2Device(true);
    amplifier->setAnswerDelay(1ms);
    manager.injectDevice(amplifier.get());
    auto *syncer = qobject_cast<Qel::SyncManagerAmp2 *>(manager.syncerForDevice(amplifier.get()));
    using State = Qel::AbstractSyncManager::LinkState;
    if (!syncer || !spinUntil([&] { return syncer->currentLinkState() == State::InSync; }))
        return;
    Zan::DPreset *live = syncer->preset();
    const auto replace = [&](const std::function<void(Zan::DPreset *)> &edit) {
        std::unique_ptr<Zan::DPreset> preset(Qel::Amp2::buildEmptyPreset(&repository, DAGlobalBin::SpecVYK260K));
        edit(preset.get());
        live->copyStateFrom(preset.get(), true);
        syncer->syncPresetToDevice();
        spinUntil([&] { return syncer->currentLinkState() == State::InSync; });
    };

    KrelCon::ControllerWindow *window = nullptr;
    // The glass overlay covers the window while anything is in flight.
    const auto settle = [&] {
        spinUntil([&] { return syncer->currentLinkState() == State::InSync; });
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    auto made = std::make_unique<KrelCon::ControllerWindow>(&repository, syncer, nullptr, nullptr, &cusCon, nullptr);
    window = made.get();
    window->show();
    spinUntil([&] { return syncer->xoverPresetInfoList().nPresets() > 0; });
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
    replace([&](Zan::DPreset *p) {
        for (int n = 0; n < 4; ++n) {
            const QString base = QStringLiteral("/device/input[%1]/").arg(n);
            const auto write = [&](const QString &address, const QVariant &value) {
                p->writeValue(Zan::TIAddr::fromString(address), value, true);
            };
            write(base + QStringLiteral("name"), QString::fromLatin1(channels[n].name));
            write(base + QStringLiteral("colour"), channels[n].colour);
            write(base + QStringLiteral("inputtype"), 3 + n % 2);
            write(base + QStringLiteral("gain"), -2.5 * n);
            write(base + QStringLiteral("speaker-preset-ref/product-line-id"),
                  QString::fromLatin1(n == 2 ? "mock.sys3" : n == 3 ? "mock.sys2" : "mock.sys1"));
            write(base + QStringLiteral("speaker-preset-ref/speaker-component-id"), QString::fromLatin1(channels[n].component));
            write(base + QStringLiteral("speaker-preset-ref/preset-id"), QStringLiteral("default"));
            const QString output = QStringLiteral("/device/output[%1]/").arg(n);
            write(output + QStringLiteral("input-ref"), n);
            write(output + QStringLiteral("speaker-component-channel-id"), 0);
        }
        p->setNChildren(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]")), QStringLiteral("eq"), 3);
        const double frequencies[] = {80, 1200, 9000};
        for (int i = 0; i < 3; ++i) {
            const QString band = QStringLiteral("/device/input[0]/eq[%1]/").arg(i);
            p->writeValue(Zan::TIAddr::fromString(band + QStringLiteral("eqtype")), 4, true);
            p->writeValue(Zan::TIAddr::fromString(band + QStringLiteral("frequency")), frequencies[i], true);
            p->writeValue(Zan::TIAddr::fromString(band + QStringLiteral("gain")), i == 1 ? -4.0 : 3.0, true);
            p->writeValue(Zan::TIAddr::fromString(band + QStringLiteral("quality")), 1.4, true);
            p->writeValue(Zan::TIAddr::fromString(band + QStringLiteral("active")), true, true);
        }
        p->writeValue(Zan::TIAddr::fromString(QStringLiteral("/device/output[1]/mute")), true, true);
    });
    window->tabs()->setCurrentIndex(0);
    window->show();
    settle();
    gallery.save(window, QStringLiteral("window-four-channels"), QSize(1000, 680));
    window->show();
    window->tabs()->setCurrentIndex(1);
    settle();
    gallery.save(window, QStringLiteral("channel-tab"), QSize(1000, 680));
    made.reset();

    // The virtual device manager with two amplifiers, the second offline.
    const QString emptyFolder = QDir::temp().filePath(QStringLiteral("corvana-gallery-no-firmware"));
    Qel::FirmwareRepositoryUniversal firmware(emptyFolder, emptyFolder);
    KrelCon::MockDeviceDialog devices(&repository, &manager, &firmware);
    devices.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Delay Line"));
    devices.buildMockDevice();
    devices.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Side Fill"));
    devices.buildMockDevice();
    auto *list = devices.findChild<QListView *>(QStringLiteral("deviceListView"));
    list->selectionModel()->select(devices.model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    devices.toggleMockDevice();
    devices.show();
    gallery.save(&devices, QStringLiteral("virtual-device-manager"), QSize(400, 256));
}
