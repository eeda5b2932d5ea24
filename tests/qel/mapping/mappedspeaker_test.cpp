/*
 * Drives the mapping between a beam loudspeaker system in a temporary scenario and a virtual
 * device, through a real device manager and device mapper. A test adds the scenario object, asks
 * the mapper for its mapped speaker and then announces a device under the same unique id. Where a
 * device is bound, the test waits for the state to settle before it judges the outcome. Results
 * are read from the scenario object and from the virtual device itself, so the mapped speaker's
 * own report is not the sole evidence.
 */
#include "qel/mapping/mappedspeaker.h"

#include "qel/devices/extensionrecords.h"
#include "qel/mapping/devicemapper.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/projectoperations.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/sync/devicemanager.h"
#include "qel/sync/syncmanagerspeaker.h"
#include "qel/virtualdevices/bsamockdevice.h"
#include "support/dsdsystemfile.h"
#include "support/fakesyncmanager.h"
#include "support/logcapture.h"
#include "support/mappingdevices.h"
#include "support/persistentobjectaccess.h"
#include "support/projecttestsupport.h"
#include "support/refusingdevice.h"
#include "support/waitfor.h"
#include "zan/device/devicedata.h"
#include "zan/device/devicedataextension.h"
#include "zan/devices/deviceidentity.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace {

using State = Qel::Kep::SyncState;
using Dir = Qel::Kep::SyncDirection;

using MappingDevices::BeamType;
// Stored in the scenario object by addSystem and given to the device by announce; sharing it is
// what lets the mapper pair the two.
constexpr Zan::DeviceUniqueId FrontId{0xFFFF0101};

// A beam-steering device of several components as the program reads it: the virtual device serves
// the first; the identities of the others follow in its extension.
class ComponentsBsaDevice : public Qel::BsaMockDevice
{
public:
    using Qel::BsaMockDevice::BsaMockDevice;

    Zan::DeviceDataExtension deviceDataExtension() const override
    {
        Zan::DeviceDataExtension extension = Qel::BsaMockDevice::deviceDataExtension();
        // Starts at 1 because the base class's extension already holds the first component. With
        // models {1, 2, 2} two blocks are appended, both for model 2; with an empty list or a
        // single model the extension stays as the base built it.
        for (int i = 1; i < models.size(); ++i)
            extension << Qel::buildModelIdentBlock(QStringLiteral("Bsa"), models.at(i), std::nullopt, QString());
        return extension;
    }

    // Empty until the test fills it through announce's callback. That has to happen before the
    // device is injected, because the mapper compares the components as soon as the device is
    // announced.
    QVector<quint16> models;
};

// The table-driven tests call TearDown and SetUp themselves to start each case afresh, so both
// must work repeatedly on one fixture object. Pointers taken from the scenario or the mapper
// before such a restart are dead after it.
class MappedSpeakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The delay is a static setting shared with tests outside this fixture, which is why
        // TearDown puts the default back.
        Qel::AbstractPersistentObject::setSaveDelayMs(20);
        manager = Qel::makeTemporaryDbManager(projectTestRepository(), nullptr);
        ASSERT_EQ(manager->stage(), 2);
        devices = manager->part<Qel::DevicesModel>();
        // On a restart within a test the same definition is written and parsed again into the
        // library that is already there, and this must still yield no error.
        const QString error =
            DsdTest::parseError(library, folder.write(QStringLiteral("beam.cvsd"), MappingDevices::beamDefinitionWithSingleSetup()));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The library is a member of the fixture and is handed over by address, so it has to
        // outlive the scenario manager; TearDown drops the manager while the library stays.
        manager->addPart(&library);
        deviceManager = std::make_unique<Qel::DeviceManager>(
            const_cast<Qel::DCRUniversal *>(projectTestRepository()), QHostAddress(QHostAddress::LocalHost));
        mapper = std::make_unique<Qel::DeviceMapper>(deviceManager.get(), manager.get(), nullptr);
    }

    // The mapper holds raw pointers to both managers and so goes first. The device goes while the
    // device manager it was injected into still exists.
    void TearDown() override
    {
        mapper.reset();
        device.reset();
        deviceManager.reset();
        manager.reset();
        Qel::AbstractPersistentObject::setSaveDelayMs(Qel::AbstractPersistentObject::DefaultSaveDelayMs);
    }

    // The setup decides which components the system expects: "fo" gives model ids {1, 2}, while
    // "o" matches the default device of model 2. The result is null if the new row holds no beam
    // system.
    Qel::BeamLoudspeakerSystemObject *addSystem(const QString &setup, const QString &name)
    {
        const int id = devices->addSpeakerSystemCluster(DsdId::IdType<DsdId::SystemPhantom>(QStringLiteral("acme.line.sys")),
                                                        DsdId::IdType<DsdId::ClusterSetupPhantom>(setup), name, FrontId);
        return qobject_cast<Qel::BeamLoudspeakerSystemObject *>(devices->deviceObject(devices->rowById(id)));
    }

    // A device of the given class claiming the given components (model ids); before is called on it
    // before the manager is handed it.
    template <class D = Qel::BsaMockDevice>
    D *announce(const QString &name, const QVector<quint16> &models = {2},
                const std::function<void(D &)> &before = nullptr)
    {
        std::unique_ptr<D> made = MappingDevices::makeBeamDevice<D>(FrontId, name, models);
        // The typed pointer is taken before the move, since the member keeps the device as its
        // base class and the caller needs D.
        D *result = made.get();
        device = std::move(made);
        // Configuration must be finished here: injecting the device can settle the binding within
        // the call, as the tests that expect Inconsistent right after announce show.
        if (before)
            before(*result);
        deviceManager->injectDevice(device.get());
        return result;
    }

    // Null when the mapper has no mapped device for the object or has one of another kind.
    Qel::MappedSpeaker *mapped(const Qel::DeviceObject *object) const
    {
        return qobject_cast<Qel::MappedSpeaker *>(mapper->mappedDevice(object));
    }

    // True for whatever state ends the waiting, Inconsistent included, so callers still check
    // which one was reached. The pointer must not be null, as it is read on each poll.
    bool settles(Qel::MappedSpeaker *m) const
    {
        return waitFor([m] {
            return m->state() != State::FetchingState && m->state() != State::Offline && m->state() != State::Syncing;
        });
    }

    DsdTest::Folder folder;
    Qel::SpeakerLibrary library{nullptr};
    Qel::ScenarioDbManager::Ptr manager{nullptr, nullptr};
    // Owned by the scenario manager and fetched again in each SetUp.
    Qel::DevicesModel *devices = nullptr;
    std::unique_ptr<Qel::DeviceManager> deviceManager;
    std::unique_ptr<Qel::DeviceMapper> mapper;
    // Owned here; the device manager receives a plain pointer, so the device must stay alive as
    // long as the manager may use it.
    std::unique_ptr<Qel::BsaMockDevice> device;
};

// The one preset value the tests change to make the preset areas differ; the virtual device starts
// with 0 dB.
const Zan::TIAddr InputGain = Zan::TIAddr::fromString(QStringLiteral("/device/input/gain"));

// Both areas differ (object "Left", device "Front"; the scenario's input gain -6 dB, the device's 0):
// each direction per area, checked against what the virtual device holds.
TEST_F(MappedSpeakerTest, SyncEachAreaEachWay)
{
    struct Case
    {
        const char *what;
        Dir name;
        Dir preset;
        const char *objectName;
        const char *deviceName;
        double gain; // on both sides afterwards
        // Whether InSync is reached inside the sync call. Pulling both areas only changes the
        // scenario, so it is done on return; as soon as one area goes to the device, the state is
        // Syncing until the device has answered.
        bool inSyncAtOnce;
    };
    const Case cases[] = {
        {"both into the scenario", Dir::ToApplication, Dir::ToApplication, "Front", "Front", 0.0, true},
        {"both to the device", Dir::ToDevice, Dir::ToDevice, "Left", "Left", -6.0, false},
        {"name into the scenario, preset to the device", Dir::ToApplication, Dir::ToDevice, "Front", "Front", -6.0, false},
        {"name to the device, preset into the scenario", Dir::ToDevice, Dir::ToApplication, "Left", "Left", 0.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs differing sides again, and the previous one left them equal.
        TearDown();
        SetUp();
        Qel::BeamLoudspeakerSystemObject *system = addSystem(QStringLiteral("o"), QStringLiteral("Left"));
        ASSERT_TRUE(system);
        system->preset()->writeValue(InputGain, -6.0, false);
        Qel::MappedSpeaker *m = mapped(system);
        announce(QStringLiteral("Front"));
        ASSERT_TRUE(settles(m));
        ASSERT_EQ(m->state(), State::ReadyToSync);
        // Compares the length too, so this also pins the number of areas at two, both differing.
        ASSERT_EQ(m->areAreasInSync(), QBitArray(2, false));

        m->sync(c.name, c.preset);
        // Has to be looked at before anything waits, otherwise Syncing could already have passed.
        // In the third case the name is pulled, giving "Front" on both sides, while -6 dB is
        // pushed, so Syncing is expected here.
        EXPECT_EQ(m->state(), c.inSyncAtOnce ? State::InSync : State::Syncing);
        ASSERT_TRUE(settles(m));
        EXPECT_EQ(m->state(), State::InSync);
        EXPECT_EQ(system->name(), QLatin1String(c.objectName));
        EXPECT_EQ(device->deviceData().name(), QLatin1String(c.deviceName));
        EXPECT_DOUBLE_EQ(system->preset()->readValue(InputGain).toDouble(), c.gain);
        EXPECT_DOUBLE_EQ(device->buildCurrentPreset()->readValue(InputGain).toDouble(), c.gain);
    }
}

TEST_F(MappedSpeakerTest, AnAgreeingAreaIsLeftAlone)
{
    Qel::BeamLoudspeakerSystemObject *system = addSystem(QStringLiteral("o"), QStringLiteral("Front"));
    Qel::MappedSpeaker *m = mapped(system);
    announce(QStringLiteral("Front"));
    ASSERT_TRUE(settles(m));
    ASSERT_TRUE(m->isNameInSync());
    // The names agree from the start but the presets do not, so the first sync has just the preset
    // to bring over.
    ASSERT_FALSE(m->isPresetInSync());
    m->sync(Dir::ToApplication, Dir::ToApplication);
    ASSERT_EQ(m->state(), State::InSync);

    // Now both agree: neither direction touches either side.
    QSignalSpy replaced(system->preset(), &Zan::DPreset::presetChanged);
    // The spies are created after the first sync because that one does replace the scenario
    // preset.
    QSignalSpy renamed(system, &Qel::AbstractPersistentObject::somethingChanged);
    // The directions are opposed on purpose: one would write to the device, the other to the
    // scenario. The spies cover the scenario side; for the device side the evidence is that the
    // state stays InSync instead of turning to Syncing.
    m->sync(Dir::ToDevice, Dir::ToApplication);
    EXPECT_EQ(m->state(), State::InSync);
    EXPECT_TRUE(replaced.isEmpty());
    EXPECT_TRUE(renamed.isEmpty());
}

// Scenario preset edits of a beam system are not sent live: the state says a sync is due.
TEST_F(MappedSpeakerTest, PresetEditInSyncSendsNothing)
{
    Qel::BeamLoudspeakerSystemObject *system = addSystem(QStringLiteral("o"), QStringLiteral("Front"));
    Qel::MappedSpeaker *m = mapped(system);
    announce(QStringLiteral("Front"));
    ASSERT_TRUE(settles(m));
    m->sync(Dir::ToApplication, Dir::ToApplication);
    ASSERT_EQ(m->state(), State::InSync);
    system->preset()->writeValue(InputGain, -3.0, false);
    EXPECT_EQ(m->state(), State::ReadyToSync);
    // Gives an edit sent by mistake time to arrive; without the wait the device would still show 0
    // dB either way.
    QTest::qWait(50);
    EXPECT_DOUBLE_EQ(device->buildCurrentPreset()->readValue(InputGain).toDouble(), 0.0);
    // The explicit push shows that the edit could have reached the device all along. It arrives
    // later, hence the wait; comparing for equality works because -3.0 has an exact binary form.
    m->syncPresetUp();
    ASSERT_TRUE(waitFor([&] { return device->buildCurrentPreset()->readValue(InputGain).toDouble() == -3.0; }));
}

TEST_F(MappedSpeakerTest, PresetAreaDiffersWhileTheActivePresetIsRead)
{
    Qel::BeamLoudspeakerSystemObject *system = addSystem(QStringLiteral("o"), QStringLiteral("Front"));
    Qel::MappedSpeaker *m = mapped(system);
    announce(QStringLiteral("Front"));
    // Checked straight after the announcement, while the answer about the active preset is still
    // outstanding.
    ASSERT_EQ(m->state(), State::FetchingState);
    EXPECT_FALSE(m->isAreaInSync(Qel::MappedSpeaker::PresetArea));
    // There are two areas, 0 and 1; an index past them counts as not in sync.
    EXPECT_FALSE(m->isAreaInSync(2));
    ASSERT_TRUE(settles(m));
    EXPECT_TRUE(m->isDevicePresetReadable());
}

TEST_F(MappedSpeakerTest, OtherComponentsMakeItInconsistent)
{
    Qel::BeamLoudspeakerSystemObject *system = addSystem(QStringLiteral("fo"), QStringLiteral("Front"));
    ASSERT_EQ(system->multiComponentModelIds(), (QVector<quint16>{1, 2}));
    Qel::MappedSpeaker *m = mapped(system);
    // The device claims just model 2 where the system expects 1 and 2. The verdict falls during
    // the announcement, so no waiting is needed.
    announce(QStringLiteral("Front"));
    EXPECT_EQ(m->state(), State::Inconsistent);
    EXPECT_EQ(m->syncManager(), nullptr);
}

// The system's components (1, 2) against a device of (1, 2, 2): not the same system, nothing is bound;
// a device of (1, 2) is.
TEST_F(MappedSpeakerTest, ComponentIdsMustMatchInFull)
{
    struct Case
    {
        const char *what;
        QVector<quint16> deviceModels;
        bool bound;
    };
    // The first device list begins with the system's full list {1, 2}, so a comparison that
    // stopped at the end of the shorter list would wrongly bind it.
    const Case cases[] = {
        {"one component more", {1, 2, 2}, false},
        {"the same components", {1, 2}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Qel::BeamLoudspeakerSystemObject *system = addSystem(QStringLiteral("fo"), QStringLiteral("Front"));
        ASSERT_EQ(system->multiComponentModelIds(), (QVector<quint16>{1, 2}));
        Qel::MappedSpeaker *m = mapped(system);
        // The list is passed twice: as the components the device claims, and to the double, which
        // writes the identities after the first.
        announce<ComponentsBsaDevice>(QStringLiteral("Front"), c.deviceModels,
                                      [&c](ComponentsBsaDevice &d) { d.models = c.deviceModels; });
        // Makes sure the double really presents the case's components, so that a wrong binding
        // cannot be blamed on the test device.
        ASSERT_EQ(Zan::componentModelIds(device.get()), c.deviceModels);
        if (c.bound) {
            ASSERT_TRUE(settles(m));
            EXPECT_NE(m->state(), State::Inconsistent);
            EXPECT_NE(m->syncManager(), nullptr);
        } else {
            EXPECT_EQ(m->state(), State::Inconsistent);
            EXPECT_EQ(m->syncManager(), nullptr);
        }
    }
}

// The device cannot say its active preset (it does not know the resource): the links report
// Unreadable, which leaves the state ReadyToSync, the preset unreadable.
TEST_F(MappedSpeakerTest, UnreadableLinksLeaveItReadyToSync)
{
    Qel::MappedSpeaker *m = mapped(addSystem(QStringLiteral("o"), QStringLiteral("Front")));
    using Refusing = RefusingDevice<Qel::BsaMockDevice>;
    LogCapture quiet;
    announce<Refusing>(QStringLiteral("Front"), {2}, [](Refusing &d) {
        for (int occurrence = 0; occurrence < 10; ++occurrence) // a retry is refused too
            d.refusals.append({Zan::BasicHeader::MsgPreset, occurrence, Zan::DeviceError::UnknownResource});
    });
    // Waits for the link itself, because ReadyToSync alone would not prove that reading had been
    // given up. The sync manager is tested first as it is null while nothing is bound.
    ASSERT_TRUE(waitFor([&] {
        return m->syncManager()
               && m->syncManager()->currentLinkState() == Qel::AbstractSyncManager::LinkState::Unreadable;
    })) << int(m->state());
    EXPECT_EQ(m->state(), State::ReadyToSync);
    EXPECT_FALSE(m->isDevicePresetReadable());
}

TEST_F(MappedSpeakerTest, OnlyTheSpeakerSyncManagerIsTaken)
{
    FakeSyncManager other;
    // Replaced before the announcement, since that is when the mapper looks up the sync manager;
    // the lookup hands out the same double for any device.
    mapper->setSyncerLookup([&other](const Zan::Device *) { return &other; });
    Qel::MappedSpeaker *m = mapped(addSystem(QStringLiteral("o"), QStringLiteral("Front")));
    LogCapture log;
    announce(QStringLiteral("Front"));
    EXPECT_EQ(m->state(), State::Inconsistent);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed to obtain syncer for"})) << log.text().toStdString();
}

// A name the device refuses (over 31 characters) is logged; the name area stays apart and the preset
// still goes to the device, from sync and from a live rename alike.
TEST_F(MappedSpeakerTest, RefusedNameLeavesTheOtherAreasGoing)
{
    const QString longName(40, QLatin1Char('x'));
    Qel::BeamLoudspeakerSystemObject *system = addSystem(QStringLiteral("o"), longName);
    system->preset()->writeValue(InputGain, -6.0, false);
    Qel::MappedSpeaker *m = mapped(system);
    announce(QStringLiteral("Front"));
    ASSERT_TRUE(settles(m));
    {
        // The capture ends with this block, so the second one below can be satisfied only by the
        // live rename's own warning.
        LogCapture log;
        m->sync(Dir::ToDevice, Dir::ToDevice);
        EXPECT_TRUE(log.has(QtWarningMsg, {"not sent to the device"})) << log.text().toStdString();
    }
    ASSERT_TRUE(settles(m));
    // One refused area is enough to keep the whole state from reaching InSync, although the preset
    // got through.
    EXPECT_EQ(m->state(), State::ReadyToSync);
    EXPECT_FALSE(m->isNameInSync());
    EXPECT_TRUE(m->isPresetInSync());
    EXPECT_DOUBLE_EQ(device->buildCurrentPreset()->readValue(InputGain).toDouble(), -6.0);
    EXPECT_EQ(device->deviceData().name(), QStringLiteral("Front"));

    Qel::writeText(*system, QStringLiteral("name"), QStringLiteral("Front"));
    // With "Front" and -6 dB on both sides nothing is left to send, so InSync holds at once. The
    // live rename below starts from that state.
    m->sync(Dir::ToDevice, Dir::ToDevice);
    ASSERT_EQ(m->state(), State::InSync);
    LogCapture log;
    Qel::writeText(*system, QStringLiteral("name"), longName);
    EXPECT_TRUE(log.has(QtWarningMsg, {"not sent to the device"})) << log.text().toStdString();
    EXPECT_EQ(device->deviceData().name(), QStringLiteral("Front"));
}

// Under the address sanitizer: the object removed, and the models reloaded, while a sync runs.
TEST_F(MappedSpeakerTest, ObjectGoneOrReloadedWhileSyncing)
{
    Qel::BeamLoudspeakerSystemObject *system = addSystem(QStringLiteral("o"), QStringLiteral("Left"));
    Qel::MappedSpeaker *m = mapped(system);
    announce(QStringLiteral("Front"));
    ASSERT_TRUE(settles(m));
    m->sync(Dir::ToDevice, Dir::ToDevice);
    // The rest is meaningful only if the sync is still running when the models are reloaded.
    ASSERT_EQ(m->state(), State::Syncing);
    LogCapture quiet;
    manager->reloadModels();
    ASSERT_EQ(devices->beamArrays().size(), 1);
    // The reload replaces the scenario objects, so neither the old system nor its mapped speaker
    // may be used from here on.
    Qel::MappedSpeaker *again = mapped(devices->beamArrays().first());
    ASSERT_TRUE(again);
    ASSERT_TRUE(settles(again));

    again->sync(Dir::ToDevice, Dir::ToDevice);
    devices->beamArrays().first()->remove();
    // Lets late answers and delayed saves run after the removal; a callback still holding the
    // removed object would show up here.
    QTest::qWait(100);
    EXPECT_TRUE(devices->beamArrays().isEmpty());
    EXPECT_EQ(device->deviceData().name(), QStringLiteral("Left"));
}

} // namespace
