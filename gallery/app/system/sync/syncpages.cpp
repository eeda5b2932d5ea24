// Scenario-to-device sync: the sync widget in each state, the identify dialog, the three direction dialogs,
// the channel test with a refused command, and the device preset library page with an inconsistent list.
// A beam-steering system, an Amp2 amplifier and a Jov amplifier of the scenario are bound to virtual
// devices in process; the states the pages name are set on their links.

#include "app/system/sync/bsachanneltestdialog.h"
#include "app/system/sync/identifydevicedialog.h"
#include "app/system/sync/kepdevicepresetlibrarywidget.h"
#include "app/system/sync/kepsyncamp2dialog.h"
#include "app/system/sync/kepsyncdialog.h"
#include "app/system/sync/kepsyncspeakerdialog.h"
#include "app/system/sync/kepsyncwidget.h"
#include "gallery/app/gallery.h"

#include "qel/devices/extensionrecords.h"
#include "qel/mapping/devicemapper.h"
#include "qel/mapping/mappedamplifier.h"
#include "qel/mapping/mappedamplifier2.h"
#include "qel/mapping/mappedspeaker.h"
#include "qel/mapping/systemconnecteddevicesmodel.h"
#include "qel/scenario/deviceobject.h"
#include "qel/preset/dcruniversal.h"
#include "qel/presetstore/presetssystemmodel.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/dsdsystemfile.h"
#include "support/jovmodule.h"
#include "zan/device/devicedataextension.h"
#include "zan/preset/dpreset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

using State = Qel::Kep::SyncState;

// Pumps events until the condition holds or the time is up, without telling the caller which. With
// a condition that is never true it serves as a plain pause in which events are still handled.
void waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The test definition's beam system with a setup of its four-channel component alone.
QJsonObject beamDefinition()
{
    // The setup is named "f" here and picked by that name through setupId on the page; the two
    // must stay equal.
    return DsdSystemFile::withSetups(DsdSystemFile::definition(273),
                                     {DsdSystemFile::setup(QStringLiteral("f"), {QStringLiteral("~.four")})});
}

// Builds a virtual beam device with an empty live preset and a model block. A scenario system is
// bound to it by carrying the same uid. The answer delay is just 1 ms, as these pages wait for a
// settled link and not for a transfer.
std::unique_ptr<Qel::BsaMockDevice> beamDevice(const Qel::DCRUniversal *repository, quint32 uid, const QString &name)
{
    Zan::tDeviceData record;
    record.typeId = Zan::DeviceTypeId(273);
    record.metaFlags = 1;
    record.vendorId = Zan::VendorId(7);
    record.nComponentsClaimed = 1;
    Zan::DeviceData data(record);
    data.setName(name);
    auto device = std::make_unique<Qel::BsaMockDevice>(data, repository, Zan::DeviceUniqueId(uid));
    const std::unique_ptr<Zan::DPreset> live(repository->createEmptyPreset(252));
    device->setLivePreset(live.get());
    device->setDeviceDataExtension(Zan::DeviceDataExtension(
        {Qel::buildModelIdentBlock(QStringLiteral("Bsa"), 1, std::nullopt, QString())}));
    device->setAnswerDelay(std::chrono::milliseconds(1));
    return device;
}

// The shared stage of all sync pages: a project with its speaker library on one side, a device
// manager on the other, and the connected-devices model that links the two. The pages add systems
// to devices and inject virtual devices into deviceManager.
struct Rig
{
    Rig()
        : repository(QDir(QStringLiteral(":/fax")), Qel::DCRUniversal::FaxFnams())
        , configuration(&repository, QDir(data.path()), QDir(app.path()))
        , library(&repository)
        , deviceManager(&repository, QHostAddress(QHostAddress::LocalHost))
    {
        // Made in the body because it needs the DSP library of the finished configuration. The
        // definition is read and the library added as a part before any system is created from it.
        manager = Qel::makeTemporaryDbManager(&repository, configuration.dspLibrary());
        DsdTest::parseError(library, folder.write(QStringLiteral("beam.cvsd"), beamDefinition()));
        manager->addPart(&library);
        devices = manager->part<Qel::DevicesModel>();
        // Comes last, since it takes the addresses of the device manager, the project and the
        // configuration.
        connected = std::make_unique<Qel::SystemConnectedDevicesModel>(&deviceManager, manager.get(), &configuration);
    }
    // The linking model refers to the other members, so it is taken down while they are all still
    // alive.
    ~Rig() { connected.reset(); }

    // Returns the link of a scenario object as the wanted type, after giving it up to 5 seconds to
    // connect and fetch its state. The result is null if there is no link or it has another type.
    // A result that is not null may still be offline or fetching if the time ran out.
    template <class Mapped>
    Mapped *settled(Qel::DeviceObject *object)
    {
        auto *m = qobject_cast<Mapped *>(connected->mapper()->mappedDevice(object));
        // The link is looked up once, before the wait. If it is null the condition can never
        // become true, so the full 5 seconds pass before null is returned.
        waitUntil([m] { return m && m->state() != State::FetchingState && m->state() != State::Offline; }, 5000);
        return m;
    }

    // Members are initialised in the order declared here, whatever the constructor's list says:
    // the folders come before the configuration that reads their paths, and the repository before
    // the configuration, library and device manager that take its address.
    QTemporaryDir app, data;
    DsdTest::Folder folder;
    Qel::DCRUniversal repository;
    Qel::ScenarioConfiguration configuration;
    Qel::SpeakerLibrary library;
    Qel::DeviceManager deviceManager;
    // Starts out empty, with neither an object nor a deleter, until the constructor body assigns
    // the real manager.
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DevicesModel *devices = nullptr;
    std::unique_ptr<Qel::SystemConnectedDevicesModel> connected;
};

// Pairs each state with the ending of its page name, so InSync is saved as syncwidget-insync.
// Renaming an entry renames the picture.
const struct
{
    State state;
    const char *name;
} States[] = {
    {State::Unmapped, "unmapped"}, {State::Offline, "offline"}, {State::Inconsistent, "inconsistent"},
    {State::FetchingState, "fetching"}, {State::ReadyToSync, "ready"}, {State::Syncing, "syncing"},
    {State::InSync, "insync"}, {State::SyncLost, "synclost"},
};

} // namespace

// A single Rig runs through all blocks, so changes add up: systems and devices added by one block
// are still there in the next, and the speaker's state has to be set back where a later block
// depends on it.
CORVANA_GALLERY_PAGES("sync")
{
    Rig rig;
    const auto beam = beamDevice(&rig.repository, 0xFFFD0101, QStringLiteral("Front"));
    const auto spare = beamDevice(&rig.repository, 0xFFFD0102, QStringLiteral("Rear"));
    // The devices are injected before the system is created, so the link can find its device as
    // soon as it exists.
    rig.deviceManager.injectDevice(beam.get());
    rig.deviceManager.injectDevice(spare.get());
    const auto systemId = DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("acme.line.sys"));
    const auto setupId = DsdId::IdType<DsdId::ClusterSetupPhantom>(QStringLiteral("f"));
    // The uid is that of the injected "Front" device, and it ties the scenario's "Left" system to
    // it. The spare device's uid is given to no system.
    const int leftId = rig.devices->addSpeakerSystemCluster(systemId, setupId, QStringLiteral("Left"), Zan::DeviceUniqueId(0xFFFD0101));
    Qel::DeviceObject *left = rig.devices->deviceObject(rig.devices->rowById(leftId));
    auto *speaker = rig.settled<Qel::MappedSpeaker>(left);

    // The widget per state, on the bound system.
    {
        KepSyncWidget widget;
        widget.init(rig.connected.get());
        widget.setObject(left);
        for (const auto &s : States) {
            // The state is set directly on the link instead of being reached through device
            // traffic. The pause after it lasts 30 ms, as its condition is never true, and lets
            // the widget handle the change before the picture.
            speaker->setState(s.state);
            waitUntil([] { return false; }, 30);
            gallery.save(&widget, QStringLiteral("syncwidget-%1").arg(QLatin1String(s.name)), QSize(424, 134));
        }
        // The loop ends on SyncLost, which would otherwise carry over to the direction dialog
        // built on the same speaker.
        speaker->setState(State::ReadyToSync);
    }

    // Identifying a second system: the bound device is listed as installed, the spare one preselected.
    {
        const int rightId = rig.devices->addSpeakerSystemCluster(systemId, setupId, QStringLiteral("Rear"), Zan::DeviceUniqueId(0));
        IdentifyDeviceDialog dialog(rig.connected.get(), rig.devices->deviceObject(rig.devices->rowById(rightId)));
        gallery.save(&dialog, QStringLiteral("identify"), QSize(434, 389));
    }

    // The direction dialogs: the speaker's simple and custom pages, the Amp2's custom page, the Jov's.
    {
        KepSyncSpeakerDialog dialog(speaker);
        gallery.save(&dialog, QStringLiteral("direction-speaker"), QSize(444, 181));
        // The same dialog gives both pictures: the first shows it as opened, the click then
        // switches it to the custom page.
        dialog.findChild<QPushButton *>(QStringLiteral("customButton"))->click();
        gallery.save(&dialog, QStringLiteral("direction-speaker-custom"), QSize(444, 181));
    }
    // The factory numbers its devices itself, so the next uid is fixed before one is built. It
    // must equal the uid passed to addAmplifier2 below, or the amplifier would find no device;
    // type 176 and vendor 4 are repeated there for the same reason.
    Qel::MockDeviceFactory::resetNextUid(Zan::DeviceUniqueId(0xFFFD0401));
    Qel::MockDeviceFactory factory(&rig.repository);
    factory.setDeviceTypeId(Zan::DeviceTypeId(176));
    factory.setVendorId(Zan::VendorId(4));
    factory.setName(QStringLiteral("Rack Amp"));
    const std::unique_ptr<Qel::Amp2MockDevice> amp2Device = factory.buildAmp2Device(false);
    amp2Device->setAnswerDelay(std::chrono::milliseconds(1));
    const int amp2Id = rig.devices->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(0xFFFD0401), 1, Zan::VendorId(4), QStringLiteral("Stage Amp"),
                                                  Zan::PresetInfoList::ActiveIndex);
    rig.deviceManager.injectDevice(amp2Device.get());
    // If no link of this type comes about, the page is left out and the function goes on with the
    // next device.
    if (auto *amp2 = rig.settled<Qel::MappedAmplifier2>(rig.devices->deviceObject(rig.devices->rowById(amp2Id)))) {
        // Overrides whatever state the first comparison ended in, so the dialog opens on a link
        // that is ready to sync.
        amp2->setState(State::ReadyToSync);
        KepSyncAmp2Dialog dialog(amp2);
        dialog.findChild<QPushButton *>(QStringLiteral("customButton"))->click();
        gallery.save(&dialog, QStringLiteral("direction-amp2-custom"), QSize(444, 182));
    }
    // Device and scenario amplifier are tied by the uid 0xFFFD0201; their names, "Front Fill" and
    // "Fill", differ and play no part in the calls that set up the link here.
    const std::unique_ptr<Qel::JovMockDevice> jov = MappingDevices::makeJovModule(&rig.repository, Zan::DeviceUniqueId(0xFFFD0201), QStringLiteral("Front Fill"));
    const int jovId = rig.devices->addDspAmplifier(MappingDevices::JovType, Zan::DeviceUniqueId(0xFFFD0201), 2, Zan::VendorId(0x31), QStringLiteral("Fill"),
                                                   Zan::PresetInfoList::ActiveIndex);
    rig.deviceManager.injectDevice(jov.get());
    if (auto *amp = rig.settled<Qel::MappedAmplifier>(rig.devices->deviceObject(rig.devices->rowById(jovId)))) {
        amp->setState(State::ReadyToSync);
        KepSyncDialog dialog(amp);
        gallery.save(&dialog, QStringLiteral("direction-amplifier"), QSize(478, 323));
    }

    // The channel test: the virtual device knows no channel test command and refuses it.
    {
        // Set again because events were pumped for the amplifiers in the meantime, and the link
        // may have changed its state while they were handled.
        speaker->setState(State::ReadyToSync);
        BsaChannelTestDialog dialog;
        dialog.showForSpeaker(speaker);
        auto *list = dialog.findChild<QListView *>(QStringLiteral("channelList"));
        // Selecting row 1 asks for the test of that channel. The refusal arrives later through the
        // event loop, and the selection being cleared is taken as the sign of it; after 3 seconds
        // the picture is taken regardless.
        list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
        waitUntil([&] { return !list->selectionModel()->hasSelection(); }, 3000);
        gallery.save(&dialog, QStringLiteral("channeltest-error"), QSize(264, 396));
        dialog.hide();
    }

    // The preset library page with a preset list the components disagree on.
    {
        KepDevicePresetLibraryWidget page;
        page.init(rig.manager->part<Qel::PresetsSystemModel>(), rig.connected->mapper());
        page.setDevice(left);
        // Set by hand after the device, so that it is the last word on the page's state; the
        // virtual device itself is not made to hold lists that disagree.
        page.setDeviceLibState(KepDevicePresetLibraryWidget::LibInconsistent);
        gallery.save(&page, QStringLiteral("librarypage-inconsistent"), QSize(420, 480));
    }
}
