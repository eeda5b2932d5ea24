// The paste settings dialog in its three modes, and the system information of a virtual amplifier before
// the first monitoring packet and with one (AES 1/2 locked, Dante muted, output 3 protecting, output 2 hot);
// the toolbar of that amplifier, also in insert mode.

#include "app/devices/krel/logicalchannelpastedialog.h"
#include "app/devices/krel/systeminfodialog.h"
#include "app/devices/krel/toolbar.h"
#include "gallery/app/gallery.h"

#include "qel/preset/dcruniversal.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp2.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "zan/protocol/monitoringdata.h"

#include "support/monitoringpacket.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

// Pictures the paste dialog from a small table, then brings one virtual amplifier into sync and
// uses its sync manager for both the system information and the toolbar. The second page function
// needs no device: it writes a preset by hand and shows meters and footer over it. Order matters
// in both, since the windows are built after the wait for the sync, and the preset is filled
// before the grid is initialised from it.
CORVANA_GALLERY_PAGES("krel")
{
    using Dialog = KrelCon::LogicalChannelPasteDialog;
    // Pairs each dialog state with its picture name, so a further mode takes only one more row.
    const struct
    {
        Dialog::SpeakerPresetState state;
        const char *name;
    } modes[] = {{Dialog::Ok, "paste-ok"},
                 {Dialog::NotAvailable, "paste-not-available"},
                 {Dialog::OutputsUnavailable, "paste-outputs-unavailable"}};
    for (const auto &m : modes) {
        // Constructed anew in each round, because the state is passed to the constructor.
        Dialog dialog(QStringLiteral("Paste Settings..."), m.state);
        dialog.show();
        gallery.save(&dialog, QString::fromLatin1(m.name), dialog.sizeHint());
    }

    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    // Injected, never polled: nothing is sent.
    Qel::DeviceManager manager(&repository, QHostAddress(QHostAddress::LocalHost));
    Qel::MockDeviceFactory factory(&repository);
    // The factory has to be configured before buildAmp2Device, which makes the device from these
    // settings.
    factory.setDeviceTypeId(Zan::DeviceTypeId(176));
    factory.setVendorId(Zan::VendorId(4));
    factory.setName(QStringLiteral("Stage Left"));
    std::unique_ptr<Qel::Amp2MockDevice> amplifier = factory.buildAmp2Device(true);
    amplifier->setAnswerDelay(1ms);
    manager.injectDevice(amplifier.get());
    // The cast gives null if the manager has no syncer for the device or one of another class. The
    // function then returns, and neither the system information nor the toolbar is pictured.
    auto *syncer = qobject_cast<Qel::SyncManagerAmp2 *>(manager.syncerForDevice(amplifier.get()));
    if (!syncer)
        return;
    QElapsedTimer timer;
    timer.start();
    // The device answers with a delay, so events must be processed for the sync to advance. After
    // 5000 ms the loop gives up and the pages are taken in whatever link state was reached.
    while (syncer->currentLinkState() != Qel::AbstractSyncManager::LinkState::InSync && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    KrelCon::SystemInfoDialog info(syncer);
    info.show();
    // Has to be saved before displayMonitoringData is called below, since this is the picture
    // without a packet.
    gallery.save(&info, QStringLiteral("system-info-waiting"), info.sizeHint());
    using Bit = Zan::tSystemStatusExtensionHeader::StatusBit;
    // Each StatusBit is a bit number, so it is shifted into a mask before being combined. The
    // numbers in the names count from zero: ProtectionTemp2 belongs to output 3 and WarningTemp1
    // to output 2.
    const quint32 status = (1u << Bit::Lock0) | (1u << Bit::Connected) | (1u << Bit::Muted)
        | (1u << Bit::ProtectionTemp2) | (1u << Bit::WarningTemp1);
    info.show(); // the gallery hides what it saved
    // The second temperature, 78, goes with the warning set for output 2.
    info.displayMonitoringData(Zan::MonitoringData(systemStatusMonitoringPacket(status, {41, 78, 52, 39})));
    // The new content may need another size than the waiting state, so the dialog is fitted again
    // before its picture.
    info.adjustSize();
    gallery.save(&info, QStringLiteral("system-info"), info.sizeHint());

    // The toolbar over the live preset, then while the name of a new user preset is typed.
    QAction extra(QStringLiteral("Show in Device Table"));
    // Declared after the action, so it is destroyed first and takes the toolbar with it while the
    // action still exists. Layout and toolbar are children of the strip and need no delete.
    QWidget strip;
    auto *layout = new QVBoxLayout(&strip);
    auto *toolbar = new KrelCon::Toolbar(syncer->preset(), syncer, &repository, &extra, &strip);
    layout->addWidget(toolbar);
    strip.resize(760, 70);
    strip.show();
    gallery.save(&strip, QStringLiteral("toolbar"), QSize(760, 70));
    strip.show();
    // Triggering the action does what a click on it would, which switches the toolbar to entering
    // a name.
    toolbar->findChild<QAction *>(QStringLiteral("saveNewAction"))->trigger();
    gallery.save(&strip, QStringLiteral("toolbar-insert-mode"), QSize(760, 70));
}

// The meters of a three-way channel whose middle way has no output ("OFF"), with mute buttons and the
// footer of the channel tab, output 1 limiting.
#include "app/devices/krel/channelfooterwidget.h"
#include "app/devices/krel/logicalchanneloutputmeterwidget.h"
#include "app/devices/krel/outputmetergridwidget.h"
#include "qel/preset/logicalchannels.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/device/xoverpresetinfolist.h"
#include "zan/preset/dpreset.h"

#include <QVBoxLayout>

// Each way of the channel is one component number, counted from zero. Outputs 0 and 3 both take
// input 0 and carry components 0 and 2, so no output carries component 1 and the middle meter has
// nothing to show.
CORVANA_GALLERY_PAGES("krel")
{
    Qel::DCRUniversal repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams());
    std::unique_ptr<Zan::DPreset> preset(Qel::Amp2::buildEmptyPreset(&repository, DAGlobalBin::SpecVYK260K));
    const auto write = [&](const char *address, const QVariant &value) {
        preset->writeValue(Zan::TIAddr::fromString(QLatin1String(address)), value, false);
    };
    write("/device/input[0]/name", QStringLiteral("Main"));
    write("/device/output[0]/input-ref", 0);
    write("/device/output[0]/speaker-component-channel-id", 0);
    write("/device/output[3]/input-ref", 0);
    write("/device/output[3]/speaker-component-channel-id", 2);
    write("/device/output[3]/mute", true);
    QWidget page;
    page.setObjectName(QStringLiteral("meterPage"));
    auto *layout = new QVBoxLayout(&page);
    auto *grid = new KrelCon::OutputMeterGridWidget(&page);
    auto *footer = new KrelCon::ChannelFooterWidget(&page);
    // The stretch factor gives the spare height to the grid, while the footer keeps its own.
    layout->addWidget(grid, 1);
    layout->addWidget(footer);
    footer->init(Zan::TIAddr::fromString(QStringLiteral("/device/input[0]")), true);
    footer->setInLabel(QStringLiteral("A1"));
    footer->setSpeakerPresetText(QStringLiteral("Top 12 (Standard)"));
    // The grid is handed the footer, which is therefore initialised first.
    grid->init(preset.get(), Zan::TIAddr::fromString(QStringLiteral("/device/input[0]")), footer, true);
    // Sets up the columns that are accessed by index below.
    grid->updateMeterStructure(Zan::XoverPresetInfoList());
    page.resize(420, 360);
    page.show();
    Zan::tSignalSummaryExtensionBlock limiting;
    limiting.gainFactorA = 0.5f;
    limiting.flags = 180;
    grid->columns()[0].meter->setData(0.3, limiting);
    // One entry for each of the three ways, none of them partially muted.
    grid->setPartialMutes({false, false, false});
    // Called after the page was resized and shown, so that the labels are placed against the
    // laid-out columns.
    grid->updateFooterLabelPositions();
    gallery.save(&page, QStringLiteral("output-meters"), QSize(420, 360));
}
