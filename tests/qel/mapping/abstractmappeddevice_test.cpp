/*
 * Checks the states of a mapped device by driving a minimal subclass through the mapping fixture.
 * An amplifier object stores a unique id, the mapper binds it to an announced device double, and
 * the state then follows from the device, the links of its sync manager and the areas. Some tests
 * arrange the doubles before adding the amplifier and others change them afterwards, because
 * binding and later changes reach a state by different paths. The table tests rebuild the fixture
 * for each row, so that no row depends on the one before.
 */
#include "mappingfixture.h"

#include "support/logcapture.h"
#include "support/persistentobjectaccess.h"

#include <QSignalSpy>

#include <functional>

namespace {

using State = Qel::Kep::SyncState;
using Link = Qel::AbstractSyncManager::LinkState;
using Qel::AbstractSyncManager;

constexpr Zan::DeviceUniqueId FrontId{0x1001};
constexpr Zan::DeviceUniqueId RearId{0x1002};

class MappedDeviceBaseTest : public MappingTest
{
};

// The transitions the base makes, each from a fresh scenario: what the test arranges, then the state.
TEST_F(MappedDeviceBaseTest, StateTable)
{
    struct Case
    {
        const char *what;
        // Has to leave exactly one amplifier behind, since the loop below compares the state of
        // that one.
        std::function<void(MappedDeviceBaseTest &)> run;
        State expected;
    };
    // The mapped device exists as soon as the amplifier is added, so whatever a row sets up before
    // this call is what the first binding sees.
    const auto ampFor = [](MappedDeviceBaseTest &t, Zan::DeviceUniqueId uid) {
        return t.mapped(t.addAmp(QStringLiteral("Amp"), uid));
    };
    const Case cases[] = {
        {"no id stays unmapped though a device is available",
         [&](MappedDeviceBaseTest &t) {
             // An available device is not enough: binding goes by the stored id, and this
             // amplifier has none.
             t.announce(FrontId, QStringLiteral("Front"));
             ampFor(t, Zan::DeviceUniqueId());
         },
         State::Unmapped},
        {"an id without device is offline", [&](MappedDeviceBaseTest &t) { ampFor(t, FrontId); }, State::Offline},
        {"online, compatible, links in sync, areas agree",
         [&](MappedDeviceBaseTest &t) {
             t.announce(FrontId, QStringLiteral("Front"));
             ampFor(t, FrontId);
         },
         State::InSync},
        {"an area differs",
         [&](MappedDeviceBaseTest &t) {
             // Set before the amplifier is added, because the areas already count when it binds.
             // One area that differs is enough to leave InSync.
             t.nextAreas = {true, false};
             t.announce(FrontId, QStringLiteral("Front"));
             ampFor(t, FrontId);
         },
         State::ReadyToSync},
        {"links out of sync: fetching, with a resync asked",
         [&](MappedDeviceBaseTest &t) {
             DeviceDouble &d = t.announce(FrontId, QStringLiteral("Front"));
             // The links are out of sync before the amplifier binds, so the binding itself has to
             // ask for the resync, once and for this category.
             d.syncer.setLinkState(AbstractSyncManager::Connection, Link::OutOfSync);
             ampFor(t, FrontId);
             EXPECT_EQ(d.syncer.resynced, QVector<AbstractSyncManager::LinkCategory>{AbstractSyncManager::Connection});
         },
         State::FetchingState},
        {"another model is inconsistent and never gets its sync manager",
         [&](MappedDeviceBaseTest &t) {
             t.announce(FrontId, QStringLiteral("Front"), {7});
             // The pointer stays null because compatibility is decided before a sync manager is
             // taken.
             EXPECT_EQ(ampFor(t, FrontId)->syncManager(), nullptr);
         },
         State::Inconsistent},
        {"no sync manager obtainable",
         [&](MappedDeviceBaseTest &t) {
             t.announce(FrontId, QStringLiteral("Front"));
             // The device stays announced while its sync manager cannot be found. It is already
             // bound at that point, as the name Amp(Front) in the message shows, yet the state is
             // Inconsistent.
             t.syncers.clear();
             LogCapture log;
             ampFor(t, FrontId);
             EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed to obtain syncer for", "Amp(Front)"})) << log.text().toStdString();
         },
         State::Inconsistent},
        {"sync manager of the wrong kind",
         [&](MappedDeviceBaseTest &t) {
             t.nextAcceptsSyncer = false;
             t.announce(FrontId, QStringLiteral("Front"));
             LogCapture log;
             ampFor(t, FrontId);
             EXPECT_TRUE(log.has(QtCriticalMsg, {"Failed to obtain syncer for"}));
         },
         State::Inconsistent},
        {"device goes offline",
         [&](MappedDeviceBaseTest &t) {
             DeviceDouble &d = t.announce(FrontId, QStringLiteral("Front"));
             ampFor(t, FrontId);
             // The stored id and the device both remain, but a known device that is not online
             // gives the same state as one that was never found.
             d.setOnline(false);
         },
         State::Offline},
        {"offline device comes back while its links are out of sync",
         [&](MappedDeviceBaseTest &t) {
             DeviceDouble &d = t.announce(FrontId, QStringLiteral("Front"));
             ampFor(t, FrontId);
             d.setOnline(false);
             // Changed while the device is offline, so coming back has to look at the links again
             // instead of returning to InSync.
             d.syncer.setLinkState(AbstractSyncManager::Connection, Link::OutOfSync);
             d.setOnline(true);
         },
         State::FetchingState},
        {"new device data make it incompatible",
         [&](MappedDeviceBaseTest &t) {
             DeviceDouble &d = t.announce(FrontId, QStringLiteral("Front"));
             MinimalMappedDevice *m = ampFor(t, FrontId);
             d.setModelIds({9});
             // The signal makes the mapped device judge compatibility again. Its reaction to new
             // data runs once, even though the new model no longer fits.
             emit d.device.deviceDataChanged(&d.device);
             EXPECT_EQ(m->dataReactions, 1);
         },
         State::Inconsistent},
        {"an id written into an unmapped object binds it",
         [&](MappedDeviceBaseTest &t) {
             t.announce(FrontId, QStringLiteral("Front"));
             // The write alone has to cause the binding; no event loop runs before the state is
             // read.
             Qel::writeText(*ampFor(t, Zan::DeviceUniqueId())->databaseDevice(), QStringLiteral("dsp.unique_id"), FrontId.value());
         },
         State::InSync},
        {"another id written into a mapped object binds it to that device at once",
         [&](MappedDeviceBaseTest &t) {
             t.announce(FrontId, QStringLiteral("Front"));
             DeviceDouble &rear = t.announce(RearId, QStringLiteral("Rear"));
             MinimalMappedDevice *m = ampFor(t, FrontId);
             Qel::writeText(*m->databaseDevice(), QStringLiteral("dsp.unique_id"), RearId.value());
             EXPECT_EQ(m->physicalDevice(), &rear.device);
         },
         State::InSync},
        {"the id cleared",
         [&](MappedDeviceBaseTest &t) {
             t.announce(FrontId, QStringLiteral("Front"));
             MinimalMappedDevice *m = ampFor(t, FrontId);
             // An invalid QVariant clears the id. Without an id the state is Unmapped and not
             // Offline, although the device is still available.
             Qel::writeText(*m->databaseDevice(), QStringLiteral("dsp.unique_id"), QVariant());
             EXPECT_EQ(m->physicalDevice(), nullptr);
         },
         State::Unmapped},
        {"the bound device destroyed",
         [&](MappedDeviceBaseTest &t) {
             t.announce(FrontId, QStringLiteral("Front"));
             MinimalMappedDevice *m = ampFor(t, FrontId);
             // The amplifier keeps its id, so losing the device leads to Offline and not to
             // Unmapped. The pointers to the device and its sync manager must be null by now, or
             // they would dangle.
             t.syncers.clear();
             t.doubles.clear();
             EXPECT_EQ(m->physicalDevice(), nullptr);
             EXPECT_EQ(m->syncManager(), nullptr);
             EXPECT_TRUE(t.mapper->availableDevices().isEmpty());
         },
         State::Offline},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has called SetUp once before the test body, so each row first tears down the
        // scenario that stands; the last one is left for gtest to tear down.
        TearDown();
        SetUp();
        c.run(*this);
        // Stops here on an empty list, on which first() must not be called.
        ASSERT_EQ(devices->amplifiers().size(), 1);
        EXPECT_EQ(mapper->stateForDevice(devices->amplifiers().first()), c.expected);
    }
}

TEST_F(MappedDeviceBaseTest, RefetchAsksBeforeTakingOver)
{
    struct Case
    {
        const char *what;
        bool possible;
        std::function<bool(const Zan::Device *)> confirm;
        bool result;
        State state;
        int takeOvers;
    };
    // Consent matters only while there is something to take over. A refusal and a missing function
    // end alike, with SyncLost and no take-over. In the last row the function would refuse, yet
    // the refetch goes ahead, so its answer plays no part there.
    const Case cases[] = {
        {"refused", true, [](const Zan::Device *) { return false; }, false, State::SyncLost, 0},
        {"no one to ask", true, {}, false, State::SyncLost, 0},
        {"confirmed", true, [](const Zan::Device *) { return true; }, true, State::FetchingState, 1},
        {"nothing to take over", false, [](const Zan::Device *) { return false; }, true, State::FetchingState, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        DeviceDouble &d = announce(FrontId, QStringLiteral("Front"));
        MinimalMappedDevice *m = mapped(addAmp(QStringLiteral("Amp"), FrontId));
        d.syncer.setLinkState(AbstractSyncManager::Connection, Link::OutOfSync);
        d.syncer.takeOverAllowed = c.possible;
        const Zan::Device *asked = nullptr;
        // An empty function is passed on as empty: wrapped in the lambda it would look callable
        // and throw std::bad_function_call when asked.
        const bool result = c.confirm ? m->refetchState([&](const Zan::Device *device) {
            asked = device;
            return c.confirm(device);
        })
                                      : m->refetchState({});
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(m->state(), c.state);
        EXPECT_EQ(d.syncer.takeOvers, c.takeOvers);
        if (c.possible && c.confirm) {
            EXPECT_EQ(asked, &d.device);
        }
    }
}

TEST_F(MappedDeviceBaseTest, NameShowsTheBoundDeviceOrOffline)
{
    MinimalMappedDevice *m = mapped(addAmp(QStringLiteral("Amp"), FrontId));
    EXPECT_EQ(m->name(), QStringLiteral("Amp (Offline)"));
    announce(FrontId, QStringLiteral("Front"));
    EXPECT_EQ(m->name(), QStringLiteral("Amp(Front)"));
}

TEST_F(MappedDeviceBaseTest, UnboundDeviceHasNoPresetListAndNoAreasMeanInSync)
{
    MinimalMappedDevice *m = mapped(addAmp(QStringLiteral("Amp"), FrontId));
    EXPECT_EQ(m->physicalPls(), nullptr);
    EXPECT_FALSE(m->isDevicePresetListGood());
    EXPECT_EQ(m->userPresetListModel(), nullptr);
    m->areas = {};
    // Without areas nothing can differ, so the answer is true.
    EXPECT_TRUE(m->areAllAreasInSync());
    EXPECT_EQ(m->areAreasInSync().size(), 0);
    m->areas = {true, false, true};
    // The single false decides the overall answer, while the bits keep the order of the areas:
    // true, false, true sets bits 0 and 2.
    EXPECT_FALSE(m->areAllAreasInSync());
    QBitArray expected(3);
    expected.setBit(0);
    expected.setBit(2);
    EXPECT_EQ(m->areAreasInSync(), expected);
}

// Scenario edits reach the device only while in sync or syncing; a preset push only when not in sync.
TEST_F(MappedDeviceBaseTest, EditsAndPushesFollowTheState)
{
    announce(FrontId, QStringLiteral("Front"));
    Qel::AmplifierObject *amp = addAmp(QStringLiteral("Amp"), FrontId);
    MinimalMappedDevice *m = mapped(amp);
    ASSERT_EQ(m->state(), State::InSync);
    m->syncPresetUp();
    EXPECT_EQ(m->presetPushes, 0);
    Qel::writeText(*amp, QStringLiteral("name"), QStringLiteral("Main"));
    EXPECT_EQ(m->sentKeys, QStringList{QStringLiteral("name")});

    // The state is set directly, without touching links or areas, so that both rules are checked
    // again under the opposite condition.
    m->setState(State::ReadyToSync);
    m->syncPresetUp();
    EXPECT_EQ(m->presetPushes, 1);
    Qel::writeText(*amp, QStringLiteral("name"), QStringLiteral("Side"));
    // Still the one key from the first edit: the second write was not passed on.
    EXPECT_EQ(m->sentKeys.size(), 1);
}

TEST_F(MappedDeviceBaseTest, StateChangesAreSignalledOnceAndLogged)
{
    MinimalMappedDevice *m = mapped(addAmp(QStringLiteral("Amp"), FrontId));
    // Created after the amplifier, so that state changes made while adding it are not counted.
    QSignalSpy changed(m, &Qel::AbstractMappedDevice::stateChanged);
    LogCapture log;
    QLoggingCategory::setFilterRules(QStringLiteral("corvana.mapping.debug=true"));
    m->setState(State::SyncLost);
    m->setState(State::SyncLost);
    // Filter rules hold for the whole process. They are reset before the ASSERT below, which can
    // leave the function early.
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<State>(), State::SyncLost);
    EXPECT_TRUE(log.has(QtDebugMsg, {"setState on", "Amp (Offline)", "Offline", "->", "SyncLost"}))
        << log.text().toStdString();
}

} // namespace
