// The sync flows with the devices behind UDP peers on loopback, without loss and with 10 % of the
// datagrams lost each way: identify and map, sync each way through the direction dialogs, and the widget's state.

#include "app/system/sync/identifydevicedialog.h"
#include "app/system/sync/kepsyncamp2dialog.h"
#include "app/system/sync/kepsyncdialog.h"
#include "app/system/sync/kepsyncspeakerdialog.h"
#include "app/system/sync/kepsyncwidget.h"

#include "support/persistentobjectaccess.h"
#include "syncfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Runs the fixture's scenario over a lossy link, with the test parameter as the fraction of
// datagrams lost. Limits here are 20 to 30 seconds, longer than the fixture's 10, because lost
// datagrams cost time.
class SyncOverLoopbackTest : public SyncTest, public ::testing::WithParamInterface<double>
{
protected:
    // SyncTest::SetUp() calls this hook just before it first asks for the device manager, so the
    // manager is created with the loopback peers already chosen.
    void beforeDeviceManager() override { useLoopbackPeers(LinkFaults{GetParam(), 0, 0}, 7); }

    // Waits for one exact state, unlike settles() in the fixture, which accepts any state that is
    // not fetching, offline or syncing.
    static bool settledIn(const Qel::AbstractMappedDevice *m, State state)
    {
        return waitFor([m, state] { return m->state() == state; }, 30000);
    }
    // As the user does with "Sync" after the link was lost to the losses: read the state again, a few times.
    static bool readyAfterRefetches(Qel::AbstractMappedDevice *m)
    {
        // SyncLost ends the wait early and leads to another refetch. With four attempts of up to
        // 20 seconds each, the helper gives up after about 80 seconds.
        for (int attempt = 0; attempt < 4; ++attempt) {
            m->refetchState({});
            if (waitFor([m] { return m->state() == State::ReadyToSync || m->state() == State::SyncLost; }, 20000)
                && m->state() == State::ReadyToSync)
                return true;
        }
        return false;
    }
};

} // namespace

TEST_P(SyncOverLoopbackTest, SpeakerMapsAndSyncsEachWay)
{
    // As a local of the test body the widget is destroyed before TearDown() resets the connected
    // model it points to.
    KepSyncWidget widget;
    widget.init(connected.get());
    // The id 0 leaves the speaker unbound, so the mapping has to come from the identify dialog
    // below.
    const int id = devices->addSpeakerSystemCluster(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("acme.line.sys")),
                                                    DsdId::IdType<DsdId::ClusterSetupPhantom>(QStringLiteral("o")),
                                                    QStringLiteral("Left"), Zan::DeviceUniqueId(0));
    speaker = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(id)));
    widget.setObject(speaker);
    auto *state = widget.findChild<QLineEdit *>(QStringLiteral("stateLabel"));
    EXPECT_EQ(state->text(), "Not Identified");

    beam = addDevice(MappingDevices::makeBeamDevice(BeamUid, QStringLiteral("Front")));
    ASSERT_TRUE(waitUntilFound(beam, 20000));
    // Finding the device is not enough: the mapper must also count it as unmapped and compatible
    // before the dialog can offer it.
    ASSERT_TRUE(waitFor([&] { return mapper->hasUnmappedDeviceCompatibleWith(speaker); }, 20000));
    {
        IdentifyDeviceDialog identify(connected.get(), speaker);
        // The dialog preselects a device, so accepting it without any click maps the speaker.
        ASSERT_TRUE(identify.selectedDevice());
        identify.accept();
    }
    auto *m = qobject_cast<Qel::MappedSpeaker *>(mapper->mappedDevice(speaker));
    ASSERT_TRUE(settledIn(m, State::ReadyToSync)) << int(m->state());
    EXPECT_EQ(state->text(), "Ready to Sync");

    {
        KepSyncSpeakerDialog dialog(m);
        // The custom choice is opened first, then the name is taken from the scenario side, so the
        // device changes from "Front" to "Left" while the speaker keeps its name.
        dialog.findChild<QPushButton *>(QStringLiteral("customButton"))->click();
        dialog.findChild<QRadioButton *>(QStringLiteral("nameFromKepButton"))->setChecked(true);
        dialog.accept();
    }
    ASSERT_TRUE(waitFor([&] { return beam->deviceData().name() == QLatin1String("Left"); }, 30000));
    EXPECT_EQ(speaker->name(), "Left");

    // The other way: the device's new name comes into the scenario.
    Qel::writeText(*speaker, QStringLiteral("name"), QStringLiteral("Renamed"));
    // The rename may or may not have been noticed as a difference yet, so both settled states are
    // accepted, and the dialog is opened only for ReadyToSync.
    ASSERT_TRUE(waitFor([&] { return m->state() == State::ReadyToSync || m->state() == State::InSync; }, 30000));
    if (m->state() == State::ReadyToSync) {
        KepSyncSpeakerDialog dialog(m);
        dialog.findChild<QPushButton *>(QStringLiteral("syncFromButton"))->click();
    }
    // The two names are compared with each other. When the dialog syncs from the device, "Renamed"
    // gives way to the device's "Left".
    ASSERT_TRUE(waitFor([&] { return speaker->name() == beam->deviceData().name(); }, 30000));
    EXPECT_TRUE(settledIn(m, State::InSync)) << int(m->state());
    EXPECT_TRUE(waitFor([&] { return state->text() == QLatin1String("In Sync"); }));
}

TEST_P(SyncOverLoopbackTest, Amp2SyncsTheNameToTheDevice)
{
    const int id = devices->addAmplifier2(Zan::DeviceTypeId(176), Amp2Uid, 1, Zan::VendorId(4), QStringLiteral("Amp2"),
                                          Zan::PresetInfoList::ActiveIndex);
    amp2 = qobject_cast<Qel::Amplifier2Object *>(devices->deviceObject(devices->rowById(id)));
    // The mapped device can be looked up before the physical one joins, because the object already
    // carries Amp2Uid.
    auto *m = qobject_cast<Qel::MappedAmplifier2 *>(mapper->mappedDevice(amp2));
    ASSERT_TRUE(m);
    // The factory must hand out the same id, type and vendor as the object above, so that the new
    // device binds to it without an identify step.
    Qel::MockDeviceFactory::resetNextUid(Amp2Uid);
    Qel::MockDeviceFactory factory(repository());
    factory.setDeviceTypeId(Zan::DeviceTypeId(176));
    factory.setVendorId(Zan::VendorId(4));
    factory.setName(QStringLiteral("Front"));
    std::unique_ptr<Qel::Amp2MockDevice> made = factory.buildAmp2Device(false);
    made->setAnswerDelay(std::chrono::milliseconds(1));
    amp2Device = addDevice(std::move(made));
    ASSERT_TRUE(waitUntilFound(amp2Device, 20000));
    ASSERT_TRUE(settledIn(m, State::ReadyToSync)) << int(m->state());
    {
        KepSyncAmp2Dialog dialog(m);
        dialog.findChild<QPushButton *>(QStringLiteral("customButton"))->click();
        dialog.findChild<QRadioButton *>(QStringLiteral("nameFromKepButton"))->setChecked(true);
        // Name and audio are both sent from the scenario to the device, after which the state is
        // expected to reach InSync.
        dialog.findChild<QRadioButton *>(QStringLiteral("audioFromKepButton"))->setChecked(true);
        dialog.accept();
    }
    ASSERT_TRUE(waitFor([&] { return amp2Device->deviceData().name() == QLatin1String("Amp2"); }, 30000));
    EXPECT_TRUE(settledIn(m, State::InSync)) << int(m->state());
}

TEST_P(SyncOverLoopbackTest, JovAmplifierSyncsTheNameToTheDeviceAndTheRestBack)
{
    const int id = devices->addDspAmplifier(MappingDevices::JovType, JovUid, 2, Zan::VendorId(0x31), QStringLiteral("Amp"),
                                            Zan::PresetInfoList::ActiveIndex);
    jovAmp = qobject_cast<Qel::AmplifierObject *>(devices->deviceObject(devices->rowById(id)));
    Qel::MappedAmplifier *m = mapper->mappedAmplifier(jovAmp);
    jov = addDevice(MappingDevices::makeJovModule(JovUid, QStringLiteral("Front")));
    ASSERT_TRUE(waitUntilFound(jov, 20000));
    // The mapper's device is a separate end of the link from the virtual module jov, so finding
    // the module does not yet mean that the object has its device.
    ASSERT_TRUE(waitFor([&] { return mapper->physicalDeviceForObject(jovAmp) != nullptr; }, 20000));
    // The program's side of the module: list its presets and play the first.
    Zan::Device *device = mapper->physicalDeviceForObject(jovAmp);
    // The preset steps depend on each other: the syncer must exist before the list is requested,
    // both presets must be listed before position 0 is selected, and a preset must be active
    // before the state is read.
    ASSERT_TRUE(waitFor([&] { return device->presetListSyncer() != nullptr; }, 20000));
    device->presetListSyncer()->resyncPresetList();
    ASSERT_TRUE(waitFor([&] { return device->presetListSyncer()->presetList().data().size() == 2; }, 20000));
    deviceManager().syncerForDevice(device)->selectPresetByPos(0);
    ASSERT_TRUE(waitFor([&] { return device->presetListSyncer()->activeBasePreset().has_value(); }, 20000));
    // Lost datagrams can end a fetch in SyncLost, so the state is read again instead of failing at
    // once.
    ASSERT_TRUE(readyAfterRefetches(m)) << int(m->state());
    {
        KepSyncDialog dialog(m);
        dialog.findChild<QRadioButton *>(QStringLiteral("nameFromKepButton"))->setChecked(true);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Checked on the virtual module itself, which proves that the name crossed the link.
    ASSERT_TRUE(waitFor([&] { return jov->deviceData().name() == QLatin1String("Amp"); }, 30000));
    EXPECT_TRUE(settledIn(m, State::InSync)) << int(m->state());
    EXPECT_EQ(jovAmp->name(), "Amp");
}

// Each of the three tests runs twice, once with no loss and once with a loss of 0.1, which is 10
// %.
INSTANTIATE_TEST_SUITE_P(Loss, SyncOverLoopbackTest, ::testing::Values(0.0, 0.1));
