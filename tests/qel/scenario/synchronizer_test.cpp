/*
 * Drives a Synchronizer over the device and listener models and watches the maps it has adopted.
 * Each map holds one item per model object of its class, and the counting maps record item
 * updates, refreshes, forced refreshes and redraws. The tests follow added rows, change signals,
 * removals and full reloads, including a refill that is spread over several turns of the event
 * loop. Objects may be destroyed later than the call that removes them, so the tests wait or
 * deliver deferred deletes before they compare. The last test checks which rows the filter models
 * let through.
 */
#include "qel/scenario/synchronizer.h"

#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/listeners/listenerposition.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/filtermodeldspspeakers.h"
#include "qel/scenario/filtermodellistenerpositions.h"
#include "qel/scenario/filtermodelloudspeakersystems.h"
#include "qel/scenario/filtermodelnovirtualmatrix.h"
#include "qel/scenario/synchronizedmap.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "support/scenariomodelsfixture.h"
#include "support/waitfor.h"
#include "testdevicesmodel.h"

#include <QElapsedTimer>

#include <functional>
#include <set>

namespace {

using Qel::Kep::DeviceCategory;

// Items count their updates; the map counts its redraws, and which of them were forced.
template <class T>
class CountingMap : public Qel::SynchronizedMap<T, int>
{
public:
    // Items start at 0 and count up in updateItem(), so a value of 1 means made and updated once,
    // and 2 means one more change followed.
    std::unique_ptr<int> createItem(T *) override { return std::make_unique<int>(0); }
    void updateItem(T *, int *item) override { ++*item; }
    void replot() override { ++replots; }
    bool isRelevantChange(const QString &key) const override { return key != QLatin1String("ignored"); }
    void refresh(bool force) override
    {
        forced += force;
        ++refreshes;
        // The base class decides whether a refresh leads to replot(): while the map is held, an
        // unforced refresh does not. Without this call the replots counter would miss those
        // redraws.
        Qel::SynchronizedMap<T, int>::refresh(force);
    }

    int replots = 0;
    int refreshes = 0;
    int forced = 0;
};

// Items that take a while to make, as a view's plot items do; the slices between which the loop ran.
class SlowMap : public CountingMap<Qel::ListenerPosition>
{
public:
    std::unique_ptr<int> createItem(Qel::ListenerPosition *position) override
    {
        QElapsedTimer clock;
        clock.start();
        // Spins for at least 100 microseconds per item, so refilling 400 positions is at least 40
        // ms of work and cannot pass in an instant. Making this faster could let a refill end in
        // its first slice, and the isRefilling() assertions would fail.
        while (clock.nsecsElapsed() < 100'000) {
        }
        return CountingMap::createItem(position);
    }
    void sliceEnded() override { ++slices; }

    int slices = 0;
};

class SynchronizerTest : public ScenarioModelsTest
{
protected:
    void SetUp() override { setUpWith(nullptr, buildModelsWithTestDevices); }

    void addPositions(int count) const
    {
        // One statement inserts rows 1 to count, with pos_x at 0.5, 1.0 and so on up to 0.5 *
        // count. The recursion begins with a row of its own, so a count of 0 would still insert
        // one. The rows go straight into the database, and the tests call reloadModels() to bring
        // them into the model.
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO listener_object (name, object_type, dir_phi, pos_x, pos_y, pos_z, colour, "
                            "is_computed) SELECT 'Position ' || i, 0, 0.0, 0.5 * i, 0.0, 1.2, '#ff8000', 0 FROM n")
                 .arg(count));
    }
    // The map holds one item for each position of the model, made and updated once.
    static void expectEveryPositionOnce(const Qel::ListenerObjectsModel &model, const SlowMap &map)
    {
        // Collects positions only; other kinds of listener object fail the cast and are left out.
        // Equal sizes together with each map key being found in this set mean that the two hold
        // the same objects.
        std::set<const Qel::ListenerPosition *> shown;
        for (int row = 0; row < model.rowCount(); ++row)
            if (auto *position = qobject_cast<Qel::ListenerPosition *>(model.listenerObject(row)))
                shown.insert(position);
        ASSERT_EQ(map.items().size(), shown.size());
        for (const auto &[position, item] : map.items()) {
            EXPECT_EQ(shown.count(position), 1u);
            EXPECT_EQ(*item, 1);
        }
    }

    QByteArray amp2Xml() const { return projectTestRepository()->createEmptyXmlPreset(4001); }
};

TEST_F(SynchronizerTest, MapsTakeTheirClassAndFollowChanges)
{
    Qel::Synchronizer sync(devices);
    auto amps = std::make_shared<CountingMap<Qel::Amplifier2Object>>();
    auto matrices = std::make_shared<CountingMap<Qel::VirtualMatrixObject>>();
    sync.adoptMap(amps);
    sync.adoptMap(matrices);
    // The project starts with one virtual matrix and no amplifier. Adopting a map that finds
    // objects forces a refresh, and adopting one that finds none does not.
    EXPECT_EQ(amps->items().size(), 0u);
    EXPECT_EQ(matrices->items().size(), 1u);
    EXPECT_EQ(amps->forced, 0);
    EXPECT_EQ(matrices->forced, 1);

    // Two rows come, one of the amplifier map's class: it refreshes once, unforced; the other map not.
    amps->refreshes = matrices->refreshes = amps->forced = 0;
    addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("A"), 176, amp2Xml());
    addPlainDevice(int(DeviceCategory::SpeakerSystem), QStringLiteral("S"));
    devices->updateCache();
    ASSERT_EQ(amps->items().size(), 1u);
    EXPECT_EQ(amps->refreshes, 1);
    EXPECT_EQ(amps->forced, 0);
    EXPECT_EQ(matrices->refreshes, 0);

    Qel::Amplifier2Object *amp = devices->amplifier2s().first();
    // Points into the map's own item, so it is good only while the amplifier keeps its entry;
    // nothing below removes it.
    const int *item = amps->items().at(amp).get();
    EXPECT_EQ(*item, 1);

    const struct
    {
        const char *what;
        bool held;
        const char *key;
        int updates;
        int replots;
    } changes[] = {
        {"relevant", false, "name", 1, 1},
        {"not relevant", false, "ignored", 0, 0},
        {"held", true, "name", 1, 0},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        // Set before the counts are taken, so that only what the signal causes is measured. The
        // last case leaves the map held, and the checks after the loop depend on that.
        amps->setReplotHeld(c.held);
        const int before = *item;
        const int replotsBefore = amps->replots;
        emit amp->somethingChanged(QString::fromLatin1(c.key));
        EXPECT_EQ(*item - before, c.updates);
        EXPECT_EQ(amps->replots - replotsBefore, c.replots);
    }
    // Held: only a forced refresh redraws.
    const int replotsBefore = amps->replots;
    amps->refresh(false);
    EXPECT_EQ(amps->replots, replotsBefore);
    amps->refresh(true);
    EXPECT_EQ(amps->replots, replotsBefore + 1);
}

TEST_F(SynchronizerTest, DestroyedObjectLeavesEveryMap)
{
    addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("A"), 176, amp2Xml());
    manager->reloadModels();
    Qel::Synchronizer sync(devices);
    auto first = std::make_shared<CountingMap<Qel::Amplifier2Object>>();
    // A map of the base class takes every device: the amplifier and the virtual matrix, hence two
    // items where the first map has one.
    auto second = std::make_shared<CountingMap<Qel::DeviceObject>>();
    sync.adoptMap(first);
    sync.adoptMap(second);
    ASSERT_EQ(first->items().size(), 1u);
    ASSERT_EQ(second->items().size(), 2u);
    // Adopting has already forced refreshes, so the counters are cleared to see only those of the
    // removal.
    first->forced = second->forced = 0;

    devices->amplifier2s().first()->remove();
    // The entry goes once the event loop has run, not necessarily within remove(). Each map is
    // then refreshed by force exactly once.
    ASSERT_TRUE(waitFor([&] { return first->items().empty(); }));
    EXPECT_EQ(second->items().size(), 1u);
    EXPECT_EQ(first->forced, 1);
    EXPECT_EQ(second->forced, 1);

    // A reset offers every object again.
    manager->reloadModels();
    EXPECT_EQ(second->items().size(), 1u);
}

TEST_F(SynchronizerTest, AResetRedrawsEachMapOnceHoweverManyObjectsItDestroys)
{
    for (const char *name : {"A", "B", "C"})
        addDspDevice(DeviceCategory::Amplifier2, QString::fromLatin1(name), 176, amp2Xml());
    manager->reloadModels();
    Qel::Synchronizer sync(devices);
    auto amps = std::make_shared<CountingMap<Qel::Amplifier2Object>>();
    auto matrices = std::make_shared<CountingMap<Qel::VirtualMatrixObject>>();
    sync.adoptMap(amps);
    sync.adoptMap(matrices);
    ASSERT_EQ(amps->items().size(), 3u);
    amps->refreshes = amps->forced = amps->replots = matrices->refreshes = matrices->forced = 0;

    // The reload destroys every object and makes new ones: one forced redraw per map, not one per object.
    manager->reloadModels();
    // Carries out the pending deleteLater() calls now, so that the end of the old objects falls
    // within the counts below. It must neither take entries from the new objects nor add a refresh
    // for each old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(amps->items().size(), 3u);
    for (const auto &[item, entry] : amps->items())
        EXPECT_EQ(*entry, 1) << "each new object's item made once";
    EXPECT_EQ(amps->refreshes, 1);
    EXPECT_EQ(amps->forced, 1);
    EXPECT_EQ(amps->replots, 1);
    EXPECT_EQ(matrices->refreshes, 1);

    // The new objects are found when they go, each leaving its own entry only.
    devices->amplifier2s().first()->remove();
    ASSERT_TRUE(waitFor([&] { return amps->items().size() == 2u; }));
    EXPECT_EQ(matrices->items().size(), 1u);
}

// A reset of many objects refills the map in slices: the first at once, the rest from the event loop,
// a redraw after the first and after the last only.
TEST_F(SynchronizerTest, ManyObjectsAreRefilledInSlicesBetweenWhichTheLoopRuns)
{
    constexpr int Positions = 400;
    auto *listeners = manager->part<Qel::ListenerObjectsModel>();
    Qel::Synchronizer sync(listeners);
    auto map = std::make_shared<SlowMap>();
    // Adopted before the rows are inserted, so the reload below is what first offers the 400
    // positions to this map.
    sync.adoptMap(map);
    addPositions(Positions);
    map->refreshes = map->forced = 0;

    manager->reloadModels();
    // Checked before the event loop runs again: the first slice was made within reloadModels() and
    // has had its forced redraw, while the rest is still to come.
    ASSERT_TRUE(sync.isRefilling());
    EXPECT_GT(map->items().size(), 0u);
    EXPECT_LT(map->items().size(), size_t(Positions));
    EXPECT_EQ(map->refreshes, 1);
    ASSERT_TRUE(waitFor([&] { return !sync.isRefilling(); }));
    expectEveryPositionOnce(*listeners, *map);
    EXPECT_EQ(map->refreshes, 2);
    EXPECT_EQ(map->forced, 2);
    EXPECT_GT(map->slices, 0);

    // A change of an object that has its item is followed during a refill as ever.
    manager->reloadModels();
    ASSERT_TRUE(sync.isRefilling());
    // Row 0 belongs to the first slice, so its item exists although the refill is not finished.
    // Its value goes from 1 to 2 with the signal.
    auto *first = qobject_cast<Qel::ListenerPosition *>(listeners->listenerObject(0));
    ASSERT_TRUE(first);
    ASSERT_EQ(map->items().count(first), 1u);
    emit first->somethingChanged(QStringLiteral("name"));
    EXPECT_EQ(*map->items().at(first), 2);
    ASSERT_TRUE(waitFor([&] { return !sync.isRefilling(); }));
}

// What the user or the program does while a refill waits for its next slice leaves the map as a refill
// at once would: every object of the model once, none that went.
TEST_F(SynchronizerTest, ARefillUnderWayEndsAsIfMadeAtOnce)
{
    constexpr int Positions = 400;
    auto *listeners = manager->part<Qel::ListenerObjectsModel>();
    addPositions(Positions);
    // Looks up the last row at each call, because a reload replaces the objects and a pointer kept
    // from before it would dangle.
    const auto lastPosition = [listeners] {
        return qobject_cast<Qel::ListenerPosition *>(listeners->listenerObject(listeners->rowCount() - 1));
    };
    // Each case acts between two slices. The model keeps what a case did, so the check afterwards
    // compares the map with the model as it is then, not with the number of positions.
    const struct
    {
        const char *what;
        std::function<void()> meanwhile;
    } cases[] = {
        {"another reset", [this] { manager->reloadModels(); }},
        {"a position not yet offered removed", [&] { lastPosition()->remove(); }},
        {"a position added", [listeners] {
             ASSERT_GT(listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position), 0);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Qel::Synchronizer sync(listeners);
        auto map = std::make_shared<SlowMap>();
        sync.adoptMap(map);
        manager->reloadModels();
        ASSERT_TRUE(sync.isRefilling());
        c.meanwhile();
        ASSERT_TRUE(waitFor([&] { return !sync.isRefilling(); }));
        // Objects replaced or removed meanwhile may still await deletion; with them gone, a
        // leftover entry or a second item for one position would show in the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        expectEveryPositionOnce(*listeners, *map);
    }

    // Gone while refilling: the map is empty and nothing comes later.
    auto map = std::make_shared<SlowMap>();
    {
        // The inner scope ends the synchronizer in the middle of a refill while the map lives on
        // through its shared pointer. Its items must be gone at once.
        Qel::Synchronizer sync(listeners);
        sync.adoptMap(map);
        manager->reloadModels();
        ASSERT_TRUE(sync.isRefilling());
    }
    EXPECT_TRUE(map->items().empty());
    // Lets the event loop run, so that a slice still queued would get its chance to refill the
    // map.
    QTest::qWait(50);
    EXPECT_TRUE(map->items().empty());
}

TEST_F(SynchronizerTest, FilterModelsShowTheirRows)
{
    const int amp = addDspDevice(DeviceCategory::Amplifier2, QStringLiteral("A"), 176, amp2Xml());
    const int plain = addPlainDevice(int(DeviceCategory::SpeakerSystem), QStringLiteral("Plain"));
    const int beam = addDspDevice(DeviceCategory::SpeakerSystem, QStringLiteral("Beam"), 176, amp2Xml());
    manager->reloadModels();

    // Reads column 2, which holds the device name, in the order of the proxy's rows.
    const auto shown = [this](const QAbstractItemModel &proxy) {
        QStringList names;
        for (int row = 0; row < proxy.rowCount(); ++row)
            names << proxy.index(row, 2).data().toString();
        return names;
    };
    EXPECT_EQ(shown(Qel::FilterModelDspSpeakers(devices)), QStringList{"Beam"});
    EXPECT_EQ(shown(Qel::FilterModelLoudspeakerSystems(devices)), (QStringList{"Plain", "Beam"}));
    Qel::FilterModelNoVirtualMatrix noMatrix(devices);
    EXPECT_EQ(shown(noMatrix), (QStringList{"A", "Plain", "Beam"}));
    EXPECT_EQ(noMatrix.deviceObject(0), device(amp));
    // Three rows are shown, so 3 and -1 lie just outside on either side and must give a null
    // pointer. device(1) is the virtual matrix, which this model filters out, so its row is -1.
    EXPECT_EQ(noMatrix.deviceObject(3), nullptr);
    EXPECT_EQ(noMatrix.deviceObject(-1), nullptr);
    EXPECT_EQ(noMatrix.rowForObject(device(beam)), 2);
    EXPECT_EQ(noMatrix.rowForObject(device(1)), -1);
    // Over another proxy as well.
    Qel::FilterModelLoudspeakerSystems systems(devices);
    EXPECT_EQ(shown(Qel::FilterModelNoVirtualMatrix(&systems)), (QStringList{"Plain", "Beam"}));
    Q_UNUSED(plain)

    auto *listeners = manager->part<Qel::ListenerObjectsModel>();
    // The rectangle is there to be filtered out: two objects are added and one row remains, which
    // must map back to the position's own row in the source.
    ASSERT_GT(listeners->addListenerObject(Qel::Kep::ListenerObjectType::Rectangle), 0);
    const int position = listeners->addListenerObject(Qel::Kep::ListenerObjectType::Position);
    ASSERT_GT(position, 0);
    Qel::FilterModelListenerPositions positions(listeners);
    ASSERT_EQ(positions.rowCount(), 1);
    EXPECT_EQ(positions.mapToSource(positions.index(0, 0)).row(), listeners->rowById(position));
}

} // namespace
