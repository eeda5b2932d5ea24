#include "qel/mapping/mappedamplifier.h"

#include "qel/devices/extensionrecords.h"
#include "qel/mapping/devicemapper.h"
#include "qel/preset/devicemastergain.h"
#include "qel/project/dsplibrary.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanageramp.h"
#include "qel/virtualdevices/jovmockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/deviceids.h"
#include "support/dspdefinitionfile.h"
#include "support/fakesyncmanager.h"
#include "support/logcapture.h"
#include "support/mappingdevices.h"
#include "support/persistentobjectaccess.h"
#include "support/projecttestsupport.h"
#include "support/waitfor.h"
#include "virtualrigfixture.h"
#include "zan/binary/binaryconverter.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/device/firmwareversionnumber.h"
#include "zan/devices/deviceidentity.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <QDir>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

using State = Qel::Kep::SyncState;
using Dir = Qel::Kep::SyncDirection;

using MappingDevices::JovType;

// A Jov module of the installed DSP definition as a virtual device in process, found by a real device
// manager, and a scenario amplifier of that model.
class MappedAmplifierTest : public VirtualRigTest
{
protected:
    void prepareProgramFolder(const QDir &folder) override
    {
        MappingDevices::writeJovDefinition(folder, work.filePath(QStringLiteral("w")));
    }

    void TearDown() override
    {
        device.reset();
        VirtualRigTest::TearDown();
    }

    // A module of the definition's model with its two factory presets and the first one active.
    Qel::JovMockDevice *announce(Zan::DeviceUniqueId uid, const QString &name = QStringLiteral("Front"),
                                 quint32 hardwareFeatures = 0)
    {
        device = MappingDevices::makeJovModule(uid, name, hardwareFeatures);
        deviceManager->injectDevice(device.get());
        return device.get();
    }

    Qel::AmplifierObject *addAmp(const QString &name, Zan::DeviceUniqueId uid)
    {
        const int id = devices->addDspAmplifier(JovType, uid, 2, Zan::VendorId(0x31), name, Zan::PresetInfoList::ActiveIndex);
        return qobject_cast<Qel::AmplifierObject *>(devices->deviceObject(devices->rowById(id)));
    }

    QTemporaryDir work;
    std::unique_ptr<Qel::JovMockDevice> device;
};

const Zan::TIAddr OutputGain = Zan::TIAddr::fromString(QStringLiteral("/device/output[0]/gain"));

// An amplifier "Amp" that stores the device's id, bound and settled; the device "Front" plays P0.
class BoundAmplifierTest : public MappedAmplifierTest
{
protected:
    void SetUp() override
    {
        MappedAmplifierTest::SetUp();
        amp = addAmp(QStringLiteral("Amp"), Uid);
        ASSERT_TRUE(amp);
        m = mapper->mappedAmplifier(amp);
        ASSERT_TRUE(m);
        announce(Uid);
        // The module starts without an active preset: list, recall P0, read the state again.
        device->presetListSyncer()->resyncPresetList();
        ASSERT_TRUE(waitFor([&] { return device->presetListSyncer()->presetList().data().size() == 2; }));
        deviceManager->syncerForDevice(device.get())->selectPresetByPos(0);
        ASSERT_TRUE(waitFor([&] { return device->presetListSyncer()->activeBasePreset().has_value(); }));
        m->refetchState({});
        ASSERT_TRUE(settles(m));
    }

    // Waits until the state settles and the device's records came back.
    bool settled() const
    {
        QTest::qWait(150); // the master gain goes after the manager's 100 ms
        return settles(m);
    }

    static constexpr Zan::DeviceUniqueId Uid{0xFFFF0201};
    Qel::AmplifierObject *amp = nullptr;
    Qel::MappedAmplifier *m = nullptr;
};

TEST_F(BoundAmplifierTest, ReadyWhileNameAndInputDiffer)
{
    EXPECT_EQ(m->state(), State::ReadyToSync);
    EXPECT_FALSE(m->isAreaInSync(Qel::MappedAmplifier::NameArea));
    EXPECT_TRUE(m->isAreaInSync(Qel::MappedAmplifier::PresetArea));
    EXPECT_TRUE(m->isAreaInSync(Qel::MappedAmplifier::GainArea));
    EXPECT_TRUE(m->isPhysicalPresetCompatToInstalledDdd());
    EXPECT_EQ(m->name(), QStringLiteral("Amp(Front)"));
}

// Name, input and gain in each direction, checked against what the virtual device holds.
TEST_F(BoundAmplifierTest, SyncEachWay)
{
    struct Case
    {
        const char *what;
        Dir direction;
        const char *name; // on both sides afterwards
    };
    const Case cases[] = {
        {"into the scenario", Dir::ToApplication, "Front"},
        {"to the device", Dir::ToDevice, "Amp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Qel::writeText(*amp, QStringLiteral("dsp.master_gain"), -3.0);
        const double deviceGain = Qel::gainAndMuteForDevice(device.get(), amp->preset()->presetDescription()).second;
        const double gain = c.direction == Dir::ToDevice ? -3.0 : deviceGain;
        m->sync(c.direction, c.direction, c.direction, c.direction);
        ASSERT_TRUE(settled());
        EXPECT_EQ(m->state(), State::InSync);
        EXPECT_EQ(amp->name(), QLatin1String(c.name));
        EXPECT_EQ(device->deviceData().name(), QLatin1String(c.name));
        EXPECT_NEAR(amp->dspMasterGain(), gain, 0.001);
        EXPECT_NEAR(Qel::gainAndMuteForDevice(device.get(), amp->preset()->presetDescription()).second, gain, 0.001);
        EXPECT_EQ(amp->dspUserInput(), Qel::activeInputIdForDevice(device.get()));
        EXPECT_FALSE(m->hasRelevantChangesPending());
    }
}

TEST_F(BoundAmplifierTest, GainWithinAThousandthAgrees)
{
    m->sync(Dir::ToApplication, Dir::ToApplication, Dir::ToApplication, Dir::ToApplication);
    ASSERT_TRUE(settled());
    ASSERT_EQ(m->state(), State::InSync);
    const double deviceGain = amp->dspMasterGain();
    Qel::writeText(*amp, QStringLiteral("dsp.master_gain"), deviceGain + 0.0005);
    EXPECT_TRUE(m->isAreaInSync(Qel::MappedAmplifier::GainArea));
    QTest::qWait(150);
    EXPECT_NEAR(Qel::gainAndMuteForDevice(device.get(), amp->preset()->presetDescription()).second, deviceGain, 1e-9);
}

// While in sync a scenario preset edit goes to the device at once and the state stays; a device-side
// change comes into the scenario and is not sent back; a whole new scenario preset needs a sync.
TEST_F(BoundAmplifierTest, LiveMirrorBothWays)
{
    m->sync(Dir::ToApplication, Dir::ToApplication, Dir::ToApplication, Dir::ToApplication);
    ASSERT_TRUE(settled());
    ASSERT_EQ(m->state(), State::InSync);

    amp->preset()->writeValue(OutputGain, -4.5, false);
    EXPECT_DOUBLE_EQ(m->physicalPreset()->readValue(OutputGain).toDouble(), -4.5);
    ASSERT_TRUE(waitFor([&] { return device->getLivePresetClone()->readValue(OutputGain).toDouble() == -4.5; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(m->state(), State::InSync);

    QSignalSpy scenarioEdits(amp->preset(), &Zan::DPreset::valueChanged);
    QSignalSpy deviceEdits(m->physicalPreset(), &Zan::DPreset::valueChanged);
    m->physicalPreset()->writeValue(OutputGain, -2.0, false);
    EXPECT_DOUBLE_EQ(amp->preset()->readValue(OutputGain).toDouble(), -2.0);
    EXPECT_EQ(deviceEdits.count(), 1) << "nothing echoed back";
    EXPECT_EQ(scenarioEdits.count(), 1);
    ASSERT_TRUE(settled());
    ASSERT_EQ(m->state(), State::InSync);

    const std::unique_ptr<Zan::DPreset> other(amp->preset()->clone());
    amp->preset()->copyStateFrom(other.get(), true);
    EXPECT_EQ(m->state(), State::ReadyToSync);
}

// A rename on the device lands in the scenario and is not sent back; offline and back, the state is
// read again.
TEST_F(BoundAmplifierTest, DeviceSideRenameAndOfflineAndBack)
{
    m->sync(Dir::ToApplication, Dir::ToApplication, Dir::ToApplication, Dir::ToApplication);
    ASSERT_TRUE(settled());
    ASSERT_EQ(m->state(), State::InSync);
    Zan::DeviceData renamed = device->deviceData();
    renamed.setName(QStringLiteral("Side"));
    device->setDeviceData(QByteArray(2, '\0') + renamed.data().toBytes());
    emit device->deviceDataChanged(device.get());
    EXPECT_EQ(amp->name(), QStringLiteral("Side"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(device->deviceData().name(), QStringLiteral("Side"));
    EXPECT_EQ(m->state(), State::InSync);

    device->setOnline(false);
    EXPECT_EQ(m->state(), State::Offline);
    device->setOnline(true);
    EXPECT_NE(m->state(), State::Offline);
    ASSERT_TRUE(settled());
    EXPECT_EQ(m->state(), State::InSync);
}

TEST_F(BoundAmplifierTest, EditsOutsideTheMirroringStatesStayInTheScenario)
{
    ASSERT_EQ(m->state(), State::ReadyToSync);
    const double before = m->physicalPreset()->readValue(OutputGain).toDouble();
    amp->preset()->writeValue(OutputGain, before - 6.0, false);
    EXPECT_DOUBLE_EQ(m->physicalPreset()->readValue(OutputGain).toDouble(), before);
    Qel::writeText(*amp, QStringLiteral("name"), QStringLiteral("Renamed"));
    QTest::qWait(50);
    EXPECT_EQ(device->deviceData().name(), QStringLiteral("Front"));
}

// A name the device refuses (over 31 characters) is logged and the device keeps its own; the other
// areas still reach the device (the device's data coming back then give the scenario the device's name).
TEST_F(BoundAmplifierTest, RefusedNameLeavesTheOtherAreasGoing)
{
    Qel::writeText(*amp, QStringLiteral("name"), QString(40, QLatin1Char('x')));
    Qel::writeText(*amp, QStringLiteral("dsp.master_gain"), -3.0);
    LogCapture log;
    m->sync(Dir::ToDevice, Dir::ToDevice, Dir::ToDevice, Dir::ToDevice);
    EXPECT_TRUE(log.has(QtWarningMsg, {"not sent to the device"})) << log.text().toStdString();
    ASSERT_TRUE(settled());
    EXPECT_EQ(device->deviceData().name(), QStringLiteral("Front"));
    EXPECT_NEAR(Qel::gainAndMuteForDevice(device.get(), amp->preset()->presetDescription()).second, -3.0, 0.001);
}

TEST_F(MappedAmplifierTest, OnlyTheAmplifierSyncManagerIsTaken)
{
    FakeSyncManager other;
    mapper->setSyncerLookup([&other](const Zan::Device *) { return &other; });
    Qel::MappedAmplifier *m = mapper->mappedAmplifier(addAmp(QStringLiteral("Amp"), Zan::DeviceUniqueId(0xFFFF0301)));
    LogCapture log;
    announce(0xFFFF0301_uid);
    EXPECT_EQ(m->state(), State::Inconsistent);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed to obtain syncer for"})) << log.text().toStdString();
}

// The input settings offered: the definition's demo device (Analog, AES) while unbound, the bound
// device's feature bits once bound, none for a model without an installed definition.
TEST_F(MappedAmplifierTest, AvailableInputTypesFromTheDefinitionThenTheDevice)
{
    using Input = Zan::UserInputType;
    Qel::MappedAmplifier *m = mapper->mappedAmplifier(addAmp(QStringLiteral("Amp"), Zan::DeviceUniqueId(0xFFFF0401)));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->availableInputTypes(), (QVector<Input>{Input::Analog, Input::Aes}));

    announce(0xFFFF0401_uid, QStringLiteral("Front"), 0x04); // Dante only
    ASSERT_TRUE(waitFor([&] { return m->physicalDevice() != nullptr; }));
    EXPECT_EQ(m->availableInputTypes(), (QVector<Input>{Input::Analog, Input::Dante}));

    const int id = devices->addDspAmplifier(JovType, Zan::DeviceUniqueId(0xFFFF0402), 7, Zan::VendorId(0x31), QStringLiteral("Other"),
                                            Zan::PresetInfoList::ActiveIndex);
    Qel::MappedAmplifier *uninstalled =
        mapper->mappedAmplifier(qobject_cast<Qel::AmplifierObject *>(devices->deviceObject(devices->rowById(id))));
    ASSERT_TRUE(uninstalled);
    EXPECT_TRUE(uninstalled->availableInputTypes().isEmpty());
}

} // namespace
