#include "qel/mapping/devicemapper.h"
#include "qel/mapping/mappedamplifier2.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/scenarioconfiguration.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/virtualdevices/amp2mockdevice.h"
#include "qel/virtualdevices/mockdevicefactory.h"
#include "support/loopback.h"
#include "support/projecttestsupport.h"
#include "support/quickexchanger.h"
#include "support/virtualdevicepeer.h"
#include "support/waitfor.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/protocol/slipdataexchanger.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using State = Qel::Kep::SyncState;
using Dir = Qel::Kep::SyncDirection;

constexpr quint32 Uid = 0xFFFF0501;
const Zan::TIAddr InputMute = Zan::TIAddr::fromString(QStringLiteral("/device/input[1]/mute"));

// A virtual logical-channel amplifier behind a UDP peer on this process's loopback address, with the
// seeded loss of the parameter in both directions, found by a real device manager through the network
// transport (a watchlist: nothing is broadcast).
class MappingOverUdp : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override
    {
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        Qel::MockDeviceFactory::resetNextUid(Uid);
        Qel::MockDeviceFactory factory(projectTestRepository());
        factory.setDeviceTypeId(176);
        factory.setVendorId(Zan::VendorId(4));
        factory.setName(QStringLiteral("Front"));
        mock = factory.buildAmp2Device(false);
        mock->setAnswerDelay(std::chrono::milliseconds(1));
        peer = std::make_unique<VirtualDevicePeer>(mock.get(), loopbackAddressOfThisProcess(),
                                                   LinkFaults{GetParam(), 0, 0}, LinkFaults{GetParam(), 0, 0}, 7);
        configuration = std::make_unique<Qel::ScenarioConfiguration>(projectTestRepository(), QDir(data.path()),
                                                                     QDir(app.path()));
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), configuration->dspLibrary());
        devices = manager->part<Qel::DevicesModel>();
        exchanger = new QuickExchanger(QHostAddress(QStringLiteral("127.0.0.1")), Zan::AbstractHeader::V2);
        exchanger->setPollIntervalMs(50);
        exchanger->setWatchlist({loopbackAddressOfThisProcess()});
        deviceManager = std::make_unique<Qel::DeviceManager>(const_cast<Qel::DCRUniversal *>(projectTestRepository()),
                                                             exchanger, new Zan::SlipDataExchanger);
        mapper = std::make_unique<Qel::DeviceMapper>(deviceManager.get(), manager.get(), configuration.get());
    }

    void TearDown() override
    {
        exchanger->stopSendingPing();
        mapper.reset();
        deviceManager.reset();
        peer.reset();
        mock.reset();
        manager.reset();
        configuration.reset();
        Qel::AbstractPersistentObject::setSaveDelayMs(Qel::AbstractPersistentObject::DefaultSaveDelayMs);
    }

    static bool settles(const Qel::AbstractMappedDevice *m)
    {
        return waitFor([m] {
            return m->state() != State::FetchingState && m->state() != State::Offline && m->state() != State::Syncing;
        }, 30000);
    }

    QTemporaryDir app, data;
    std::unique_ptr<Qel::Amp2MockDevice> mock;
    std::unique_ptr<VirtualDevicePeer> peer;
    std::unique_ptr<Qel::ScenarioConfiguration> configuration;
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    Qel::DevicesModel *devices = nullptr;
    QuickExchanger *exchanger = nullptr;
    std::unique_ptr<Qel::DeviceManager> deviceManager;
    std::unique_ptr<Qel::DeviceMapper> mapper;
};

// As a new user would: the device is found, identified with a scenario amplifier, read, and synced
// towards the device; the virtual device then holds the scenario's name and preset.
TEST_P(MappingOverUdp, IdentifyFetchAndSyncTowardsTheDevice)
{
    const int id = devices->addAmplifier2(176, 0, 1, Zan::VendorId(4), QStringLiteral("Stage"),
                                          Zan::PresetInfoList::ActiveIndex);
    auto *amp = qobject_cast<Qel::Amplifier2Object *>(devices->deviceObject(devices->rowById(id)));
    ASSERT_TRUE(amp);
    auto *m = qobject_cast<Qel::MappedAmplifier2 *>(mapper->mappedDevice(amp));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->state(), State::Unmapped);

    deviceManager->initIpPolling();
    Zan::Device *found = nullptr;
    ASSERT_TRUE(waitFor([&] { return (found = deviceManager->deviceForUniqueId(Uid)) != nullptr; }, 30000));

    QVector<State> seen;
    QObject::connect(m, &Qel::AbstractMappedDevice::stateChanged, [&seen](State s) {
        if (seen.isEmpty() || seen.last() != s)
            seen << s;
    });
    mapper->mapDeviceToObject(found, amp);
    ASSERT_TRUE(settles(m));
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen.at(0), State::Offline);
    EXPECT_EQ(seen.at(1), State::FetchingState);
    EXPECT_EQ(m->state(), State::ReadyToSync);

    amp->preset()->writeValue(InputMute, true, false);
    m->sync(Dir::ToDevice, Dir::ToDevice);
    ASSERT_TRUE(waitFor([&] { return m->state() == State::InSync; }, 30000)) << int(m->state());
    ASSERT_TRUE(waitFor([&] { return mock->deviceData().name() == QLatin1String("Stage"); }, 30000));
    EXPECT_TRUE(mock->getLivePresetClone()->readValue(InputMute).toBool());
}

INSTANTIATE_TEST_SUITE_P(Loss, MappingOverUdp, ::testing::Values(0.0, 0.01, 0.10));

} // namespace
