// The mapping as a new user meets it: each family's virtual device behind a UDP peer on this process's
// loopback address, with the seeded loss of the parameter in both directions, found by a real device
// manager through the network transport (a watchlist: nothing is broadcast), identified with a
// scenario device, read, and synced towards the device.

#include "qel/mapping/devicemapper.h"
#include "qel/mapping/mappedamplifier.h"
#include "qel/mapping/mappedamplifier2.h"
#include "qel/mapping/mappedspeaker.h"
#include "qel/preset/devicemastergain.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/dsdtestfile.h"
#include "support/loopback.h"
#include "support/mappingdevices.h"
#include "support/persistentobjectaccess.h"
#include "support/projecttestsupport.h"
#include "support/quickexchanger.h"
#include "support/refusingdevice.h"
#include "support/virtualdevicepeer.h"
#include "support/waitfor.h"
#include "zan/common/userinputtype.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/devices/presetlistsyncer.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/protocol/slipdataexchanger.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using State = Qel::Kep::SyncState;
using Dir = Qel::Kep::SyncDirection;

constexpr int Patience = 30000;

// The network side of one virtual device and the scenario side around it; each family's fixture makes
// its scenario (manager, optional configuration) and its device, then calls startNetwork.
class OverUdp : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override { Qel::AbstractPersistentObject::setSaveDelayMs(20); }

    void TearDown() override
    {
        if (exchanger)
            exchanger->stopSendingPing();
        mapper.reset();
        deviceManager.reset();
        peer.reset();
        Qel::AbstractPersistentObject::setSaveDelayMs(Qel::AbstractPersistentObject::DefaultSaveDelayMs);
    }

    void startNetwork(Zan::MockDevice *mock, const Qel::ScenarioConfiguration *configuration)
    {
        peer = std::make_unique<VirtualDevicePeer>(mock, loopbackAddressOfThisProcess(), LinkFaults{GetParam(), 0, 0},
                                                   LinkFaults{GetParam(), 0, 0}, 7);
        exchanger = new QuickExchanger(QHostAddress(QStringLiteral("127.0.0.1")), Zan::AbstractHeader::V2);
        exchanger->setPollIntervalMs(50);
        exchanger->setWatchlist({loopbackAddressOfThisProcess()});
        deviceManager = std::make_unique<Qel::DeviceManager>(const_cast<Qel::DCRUniversal *>(projectTestRepository()),
                                                             exchanger, new Zan::SlipDataExchanger);
        mapper = std::make_unique<Qel::DeviceMapper>(deviceManager.get(), manager.get(), configuration);
        devices = manager->part<Qel::DevicesModel>();
    }

    // The device as the manager found it; null on time-out. Found, the pings stop: from then on only
    // the exchanges under test cross the lossy link, so that the seeded losses fall on the same
    // datagrams however the machine schedules the pings.
    Zan::Device *find(Zan::DeviceUniqueId uid)
    {
        deviceManager->initIpPolling();
        Zan::Device *found = nullptr;
        waitFor([&] { return (found = deviceManager->deviceForUniqueId(uid)) != nullptr; }, Patience);
        exchanger->stopSendingPing();
        return found;
    }

    // Identifies the device with the object, then does what the device still needs; the states it
    // passes until it settles.
    QVector<State> identify(Zan::Device *found, Qel::DeviceObject *object, const std::function<void()> &then = nullptr)
    {
        QVector<State> seen;
        Qel::AbstractMappedDevice *m = mapper->mappedDevice(object);
        const QMetaObject::Connection watch =
            QObject::connect(m, &Qel::AbstractMappedDevice::stateChanged, [&seen](State s) {
            if (seen.isEmpty() || seen.last() != s)
                seen << s;
        });
        mapper->mapDeviceToObject(found, object);
        if (then)
            then();
        waitFor([m] {
            return m->state() != State::FetchingState && m->state() != State::Offline && m->state() != State::Syncing;
        }, Patience);
        QObject::disconnect(watch);
        return seen;
    }

    static void expectIdentified(const QVector<State> &seen)
    {
        ASSERT_GE(seen.size(), 3);
        EXPECT_EQ(seen.at(0), State::Offline);
        EXPECT_EQ(seen.at(1), State::FetchingState);
        EXPECT_EQ(seen.last(), State::ReadyToSync);
    }

    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DevicesModel *devices = nullptr;
    std::unique_ptr<VirtualDevicePeer> peer;
    QuickExchanger *exchanger = nullptr;
    std::unique_ptr<Qel::DeviceManager> deviceManager;
    std::unique_ptr<Qel::DeviceMapper> mapper;
};

// A scenario over a configuration of temporary folders; subclasses install DSP definitions first.
class ConfiguredOverUdp : public OverUdp
{
protected:
    void makeScenario()
    {
        configuration = std::make_unique<Qel::ScenarioConfiguration>(projectTestRepository(), QDir(data.path()),
                                                                     QDir(app.path()));
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), configuration->dspLibrary());
    }

    void TearDown() override
    {
        OverUdp::TearDown();
        manager.reset();
        configuration.reset();
    }

    QTemporaryDir app, data;
    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
};

// --- the logical-channel amplifier ---

class MappingOverUdp : public ConfiguredOverUdp
{
protected:
    void SetUp() override
    {
        ConfiguredOverUdp::SetUp();
        Qel::MockDeviceFactory::resetNextUid(Uid);
        Qel::MockDeviceFactory factory(projectTestRepository());
        factory.setDeviceTypeId(Zan::DeviceTypeId(176));
        factory.setVendorId(Zan::VendorId(4));
        factory.setName(QStringLiteral("Front"));
        mock = factory.buildAmp2Device(false);
        mock->setAnswerDelay(std::chrono::milliseconds(1));
        makeScenario();
        startNetwork(mock.get(), configuration.get());
    }

    void TearDown() override
    {
        ConfiguredOverUdp::TearDown();
        mock.reset();
    }

    static constexpr Zan::DeviceUniqueId Uid{0xFFFF0501};
    std::unique_ptr<Qel::Amp2MockDevice> mock;
};

// The virtual device then holds the scenario's name and preset.
TEST_P(MappingOverUdp, IdentifyFetchAndSyncTowardsTheDevice)
{
    const Zan::TIAddr inputMute = Zan::TIAddr::fromString(QStringLiteral("/device/input[1]/mute"));
    const int id = devices->addAmplifier2(Zan::DeviceTypeId(176), Zan::DeviceUniqueId(0), 1, Zan::VendorId(4), QStringLiteral("Stage"),
                                          Zan::PresetInfoList::ActiveIndex);
    auto *amp = qobject_cast<Qel::Amplifier2Object *>(devices->deviceObject(devices->rowById(id)));
    ASSERT_TRUE(amp);
    auto *m = qobject_cast<Qel::MappedAmplifier2 *>(mapper->mappedDevice(amp));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->state(), State::Unmapped);

    Zan::Device *found = find(Uid);
    ASSERT_TRUE(found);
    expectIdentified(identify(found, amp));

    amp->preset()->writeValue(inputMute, true, false);
    m->sync(Dir::ToDevice, Dir::ToDevice);
    ASSERT_TRUE(waitFor([&] { return m->state() == State::InSync; }, Patience)) << int(m->state());
    ASSERT_TRUE(waitFor([&] { return mock->deviceData().name() == QLatin1String("Stage"); }, Patience));
    EXPECT_TRUE(mock->getLivePresetClone()->readValue(inputMute).toBool());
}

INSTANTIATE_TEST_SUITE_P(Loss, MappingOverUdp, ::testing::Values(0.0, 0.01, 0.10));

// --- the amplifier of user presets over a factory base (Jov) ---

using CountingJovModule = RefusingDevice<Qel::JovMockDevice>;

class JovMappingOverUdp : public ConfiguredOverUdp
{
protected:
    void SetUp() override
    {
        ConfiguredOverUdp::SetUp();
        MappingDevices::writeJovDefinition(QDir(app.path()), work.filePath(QStringLiteral("w")));
        mock = MappingDevices::makeJovModule<CountingJovModule>(Uid, QStringLiteral("Front"));
        makeScenario();
        startNetwork(mock.get(), configuration.get());
    }

    void TearDown() override
    {
        ConfiguredOverUdp::TearDown();
        mock.reset();
    }

    // The live command the device applied last counts; lost answers make the program send again.
    int liveCommands() const { return mock->counts.value(Zan::BasicHeader::MsgLiveCommand); }

    static constexpr Zan::DeviceUniqueId Uid{0xFFFF0511};
    QTemporaryDir work;
    std::unique_ptr<CountingJovModule> mock;
};

// Name, user input and master gain go to the device, and a preset value edited before goes up in a
// preset write once the device data is written (the preset step waits for the links): the sync ends
// InSync, not SyncLost. Then a scenario output-gain edit reaches the device as one live command (more
// only where a lost answer made the transport repeat it) and the state stays InSync.
TEST_P(JovMappingOverUdp, IdentifyFetchAndSyncTowardsTheDevice)
{
    const Zan::TIAddr outputGain = Zan::TIAddr::fromString(QStringLiteral("/device/output[0]/gain"));
    const int id = devices->addDspAmplifier(MappingDevices::JovType, Zan::DeviceUniqueId(0), 2, Zan::VendorId(0x31), QStringLiteral("Stage"),
                                            Zan::PresetInfoList::ActiveIndex);
    auto *amp = qobject_cast<Qel::AmplifierObject *>(devices->deviceObject(devices->rowById(id)));
    ASSERT_TRUE(amp);
    Qel::MappedAmplifier *m = mapper->mappedAmplifier(amp);
    ASSERT_TRUE(m);

    Zan::Device *found = find(Uid);
    ASSERT_TRUE(found);
    // The module starts without an active preset: it is read once P0 is recalled.
    expectIdentified(identify(found, amp, [&] {
        found->presetListSyncer()->resyncPresetList();
        ASSERT_TRUE(waitFor([&] { return found->presetListSyncer()->presetList().data().size() == 2; }, Patience));
        deviceManager->syncerForDevice(found)->selectPresetByPos(0);
    }));

    Qel::writeText(*amp, QStringLiteral("dsp.user_input"), uint(Zan::UserInputType::Analog));
    Qel::writeText(*amp, QStringLiteral("dsp.master_gain"), -3.0);
    amp->preset()->writeValue(outputGain, -4.5, false);
    m->sync(Dir::ToDevice, Dir::ToDevice, Dir::ToDevice, Dir::ToDevice);
    ASSERT_TRUE(waitFor([&] { return m->state() == State::InSync && !m->hasRelevantChangesPending(); }, Patience))
        << int(m->state());
    const Zan::PresetDescription *description = amp->preset()->presetDescription();
    ASSERT_TRUE(waitFor([&] {
        return mock->deviceData().name() == QLatin1String("Stage")
               && std::abs(Qel::gainAndMuteForDevice(mock.get(), description).second + 3.0) < 0.001;
    }, Patience));
    // The edit went up in the preset write of the sync manager's preset.
    EXPECT_DOUBLE_EQ(m->physicalPreset()->readValue(outputGain).toDouble(), -4.5);
    EXPECT_GE(mock->writeCounts.value(Zan::BasicHeader::MsgPreset), 1);
    EXPECT_EQ(Qel::activeInputIdForDevice(mock.get()), quint8(Zan::UserInputType::Analog));

    const int before = liveCommands();
    amp->preset()->writeValue(outputGain, -2.0, false);
    ASSERT_TRUE(waitFor([&] { return mock->getLivePresetClone()->readValue(outputGain).toDouble() == -2.0; }, Patience));
    QTest::qWait(200); // a second command would have come by now
    if (GetParam() == 0.0)
        EXPECT_EQ(liveCommands() - before, 1);
    else
        EXPECT_GE(liveCommands() - before, 1);
    EXPECT_EQ(m->state(), State::InSync);
}

INSTANTIATE_TEST_SUITE_P(Loss, JovMappingOverUdp, ::testing::Values(0.0, 0.01, 0.10));

// --- the beam-steering loudspeaker ---

class BsaMappingOverUdp : public OverUdp
{
protected:
    void SetUp() override
    {
        OverUdp::SetUp();
        mock = MappingDevices::makeBeamDevice(Uid, QStringLiteral("Front"));
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
        const QString error = DsdTest::parseError(
            library, folder.write(QStringLiteral("beam.cvsd"), MappingDevices::beamDefinitionWithSingleSetup()));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        manager->addPart(&library);
        startNetwork(mock.get(), nullptr);
    }

    void TearDown() override
    {
        OverUdp::TearDown();
        mock.reset();
        manager.reset();
    }

    static constexpr Zan::DeviceUniqueId Uid{0xFFFF0521};
    DsdTest::Folder folder;
    Qel::SpeakerLibrary library{nullptr};
    std::unique_ptr<Qel::BsaMockDevice> mock;
};

TEST_P(BsaMappingOverUdp, IdentifyFetchAndSyncTowardsTheDevice)
{
    const Zan::TIAddr inputGain = Zan::TIAddr::fromString(QStringLiteral("/device/input/gain"));
    const int id = devices->addSpeakerSystemCluster(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("acme.line.sys")),
                                                    DsdId::IdType<DsdId::ClusterSetupPhantom>(QStringLiteral("o")),
                                                    QStringLiteral("Stage"), Zan::DeviceUniqueId(0));
    auto *system = qobject_cast<Qel::BeamLoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(id)));
    ASSERT_TRUE(system);
    system->preset()->writeValue(inputGain, -6.0, false);
    auto *m = qobject_cast<Qel::MappedSpeaker *>(mapper->mappedDevice(system));
    ASSERT_TRUE(m);

    Zan::Device *found = find(Uid);
    ASSERT_TRUE(found);
    expectIdentified(identify(found, system));

    m->sync(Dir::ToDevice, Dir::ToDevice);
    ASSERT_TRUE(waitFor([&] { return m->state() == State::InSync; }, Patience)) << int(m->state());
    ASSERT_TRUE(waitFor([&] {
        return mock->deviceData().name() == QLatin1String("Stage")
               && mock->buildCurrentPreset()->readValue(inputGain).toDouble() == -6.0;
    }, Patience));
}

INSTANTIATE_TEST_SUITE_P(Loss, BsaMappingOverUdp, ::testing::Values(0.0, 0.01, 0.10));

} // namespace
