/*
 * Drives AbstractSyncManager through a FakeSyncManager that records what it is asked to resync or
 * select, so no device is needed. The tests cover how the states of categories combine into one,
 * which categories a resync touches, how interest is counted through SyncInterest guards, and how
 * requests and placeholders add up to one progress value. Signals are counted with QSignalSpy, and
 * no test here runs an event loop.
 */
#include "support/fakesyncmanager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Cat = Qel::AbstractSyncManager::LinkCategory;
using State = Qel::AbstractSyncManager::LinkState;
using Qel::AbstractSyncManager;

// Interest in categories without starting their resync: the states are set afterwards.
void interest(FakeSyncManager &m, const QSet<Cat> &categories)
{
    m.registerInterest(categories);
    // Registration has already caused resyncs of its own; dropping their record lets a later check
    // see only the calls that the test makes itself.
    m.resynced.clear();
}

} // namespace

TEST(SyncManagerLinkStates, CombineManagedCategoriesByRank)
{
    struct Case
    {
        const char *name;
        QVector<QPair<Cat, State>> states; // managed categories and their states; unset ones read OutOfSync
        State expected;
    };
    // The rows pin down the rank OutOfSync over Syncing over Unreadable over InSync, with InSync
    // when nothing is managed. The two rows that pair Syncing with Unreadable swap the states
    // between the categories, so a result that depended on the order of the categories would fail
    // one of them.
    const std::vector<Case> cases = {
        {"nothing managed", {}, State::InSync},
        {"all in sync", {{Cat::Connection, State::InSync}, {Cat::PresetList, State::InSync}}, State::InSync},
        {"syncing beats unreadable", {{Cat::Connection, State::Unreadable}, {Cat::PresetList, State::Syncing}},
         State::Syncing},
        {"unreadable after syncing stays syncing",
         {{Cat::Connection, State::Syncing}, {Cat::PresetList, State::Unreadable}}, State::Syncing},
        {"unreadable beats in sync", {{Cat::Connection, State::InSync}, {Cat::ActivePreset, State::Unreadable}},
         State::Unreadable},
        {"out of sync beats all",
         {{Cat::Connection, State::Syncing}, {Cat::PresetList, State::OutOfSync}, {Cat::DeviceData, State::Unreadable}},
         State::OutOfSync},
    };
    for (const Case &c : cases) {
        FakeSyncManager m;
        QSet<Cat> categories;
        for (const auto &s : c.states)
            categories << s.first;
        // Interest comes first because the resyncs it starts set states too, which could overwrite
        // those of this row.
        interest(m, categories);
        for (const auto &s : c.states)
            m.setLinkState(s.first, s.second);
        EXPECT_EQ(m.currentLinkState(), c.expected) << c.name;
    }
}

TEST(SyncManagerLinkStates, UnsetManagedCategoryReadsOutOfSyncAndUnmanagedOnesDoNotCount)
{
    FakeSyncManager m;
    m.supported = {Cat::Connection, Cat::PresetList};
    EXPECT_EQ(m.currentLinkStateForCategory(Cat::PresetList), State::OutOfSync);
    m.setLinkState(Cat::Connection, State::InSync);
    m.registerInterest({Cat::Connection, Cat::ActivePreset}); // ActivePreset is not supported
    EXPECT_EQ(m.managedCategories(), (QVector<Cat>{Cat::Connection}));
    EXPECT_EQ(m.currentLinkState(), State::InSync);
}

TEST(SyncManagerLinkStates, SetStateEmitsOnlyOnChange)
{
    FakeSyncManager m;
    QSignalSpy changed(&m, &AbstractSyncManager::linkStateChanged);
    m.setLinkState(Cat::PresetList, State::InSync); // no entry yet: reads as InSync, nothing changes
    EXPECT_EQ(changed.count(), 0);
    m.setLinkState(Cat::PresetList, State::Syncing);
    m.setLinkState(Cat::PresetList, State::Syncing);
    EXPECT_EQ(changed.count(), 1);
    // The reset touches several categories but counts as one change, so the count goes from 1 to
    // 2.
    m.resetAllLinkStates();
    EXPECT_EQ(changed.count(), 2);
    for (Cat c : m.supported)
        EXPECT_EQ(m.currentLinkStateForCategory(c), State::OutOfSync);
}

TEST(SyncManagerResync, ResyncsOnlyStaleCategoriesUnlessForcedInSupportedOrder)
{
    FakeSyncManager m;
    EXPECT_TRUE((m.resyncAll(false), m.resynced.isEmpty())) << "no interest, nothing to do";
    interest(m, {Cat::ActivePreset, Cat::Connection, Cat::PresetList, Cat::DeviceData});
    m.setLinkState(Cat::Connection, State::InSync);
    m.setLinkState(Cat::PresetList, State::Syncing);
    m.setLinkState(Cat::DeviceData, State::Unreadable);
    m.setLinkState(Cat::ActivePreset, State::OutOfSync);
    // Without force only DeviceData (Unreadable) and ActivePreset (OutOfSync) are asked again;
    // InSync and Syncing are passed over. The calls follow the manager's supported order, since
    // the set given to interest has none.
    m.resyncAll(false);
    EXPECT_EQ(m.resynced, (QVector<Cat>{Cat::DeviceData, Cat::ActivePreset}));
    m.resynced.clear();
    m.resyncAll(true);
    EXPECT_EQ(m.resynced, (QVector<Cat>{Cat::Connection, Cat::PresetList, Cat::DeviceData, Cat::ActivePreset}));
}

TEST(SyncManagerInterest, RegistrationResyncsAndEmitsOnce)
{
    FakeSyncManager m;
    QSignalSpy changed(&m, &AbstractSyncManager::linkStateChanged);
    m.registerInterest({Cat::PresetList, Cat::DeviceData});
    EXPECT_EQ(changed.count(), 1) << "the resyncs set two states but only one signal leaves";
    EXPECT_EQ(m.resynced, (QVector<Cat>{Cat::PresetList, Cat::DeviceData}));
    EXPECT_EQ(m.syncLevelUpdates, 1);
    // A later state change from a request emits as usual.
    m.setLinkState(Cat::PresetList, State::InSync);
    EXPECT_EQ(changed.count(), 2);
}

TEST(SyncManagerInterest, GuardsCountAndEndWithTheirManager)
{
    FakeSyncManager m;
    {
        Qel::SyncInterest first({Cat::ActivePreset}, &m);
        {
            // Both guards name the same category, so its count is 2 until the inner one ends; the
            // category stays managed while one registration is left.
            Qel::SyncInterest second({Cat::ActivePreset}, &m);
            EXPECT_EQ(m.interestCount(Cat::ActivePreset), 2);
        }
        EXPECT_EQ(m.managedCategories(), (QVector<Cat>{Cat::ActivePreset}));
        // Replacing a guard by exchange ends the old registration.
        Qel::SyncInterest replaced({Cat::Monitoring}, &m);
        // The Monitoring registration now belongs to first and is counted once. If replaced still
        // held it as well, it would be released twice at the end of the scope.
        first = std::move(replaced);
        EXPECT_EQ(m.interestCount(Cat::ActivePreset), 0);
        EXPECT_EQ(m.interestCount(Cat::Monitoring), 1);
    }
    EXPECT_TRUE(m.managedCategories().isEmpty());

    auto gone = std::make_unique<FakeSyncManager>();
    Qel::SyncInterest orphan({Cat::Connection}, gone.get());
    gone.reset(); // the guard must not touch the destroyed manager
}

TEST(SyncManagerRecall, ByIndexPassesOnAndByPositionOutsideTheListIsRefused)
{
    FakeSyncManager m; // no device: no preset list
    const Zan::PresetInfoList::Index idx(3, true, 1);
    // An index is passed on as it is, even without a device. A position must be looked up in a
    // preset list, so with none -1, 0 and 300 all give nullptr and select nothing.
    m.selectPresetByIdx(idx);
    EXPECT_EQ(m.selected, (QVector<Zan::PresetInfoList::Index>{idx}));
    for (int pos : {-1, 0, 300})
        EXPECT_EQ(m.selectPresetByPos(pos), nullptr) << pos;
    EXPECT_EQ(m.selected.size(), 1);
}

TEST(SyncManagerTakeOver, ResyncsEverythingOnceTheTakeOverRequestFinishes)
{
    FakeSyncManager m;
    interest(m, {Cat::Connection, Cat::DeviceData});
    // With both states InSync an unforced resync would skip these categories, so the two resyncs
    // seen after finish show that the take-over forces them.
    m.setLinkState(Cat::Connection, State::InSync);
    m.setLinkState(Cat::DeviceData, State::InSync);
    auto *request = new ManualRequest;
    m.takeOverRequest = request;
    m.takeOverAndResync();
    EXPECT_TRUE(m.resynced.isEmpty());
    request->finish();
    EXPECT_EQ(m.resynced, (QVector<Cat>{Cat::Connection, Cat::DeviceData}));
    delete request;
}

TEST(SyncManagerProgress, WeightsRequestsAndPlaceholders)
{
    FakeSyncManager m;
    QSignalSpy progressed(&m, &AbstractSyncManager::syncProgressed);
    ManualRequest half;
    m.prRegisterRequest(&half, 1.0);
    half.setProgress(0.5);
    // Tokens count the entries of the list, requests included: the request took 0, so this
    // placeholder gets 1.
    const AbstractSyncManager::Token token = m.prRegisterPlaceholder(1.0);
    EXPECT_EQ(token.value, 1);
    // The request stands at 0.5 and the placeholder at 0, with equal weights: (0.5 + 0) / 2 =
    // 0.25. Cancelling counts the placeholder as complete instead of removing it: (0.5 + 1) / 2 =
    // 0.75.
    EXPECT_DOUBLE_EQ(progressed.last().at(0).toDouble(), 0.25);
    EXPECT_TRUE(m.prCancelPlaceholder(token));
    EXPECT_DOUBLE_EQ(progressed.last().at(0).toDouble(), 0.75);
    EXPECT_FALSE(m.prCancelPlaceholder(token));
}

TEST(SyncManagerProgress, ListEmptiesOnlyWhenNothingWaitsAndTokensRestart)
{
    FakeSyncManager m;
    QSignalSpy progressed(&m, &AbstractSyncManager::syncProgressed);
    EXPECT_EQ(m.prRegisterPlaceholder(1.0).value, 0);
    auto request = std::make_unique<ManualRequest>();
    m.prRegisterRequest(request.get(), 1.0);
    const AbstractSyncManager::Token second = m.prRegisterPlaceholder(1.0);
    EXPECT_EQ(second.value, 2);
    request->finish();
    // Placeholders still wait: the list keeps its entries, so a new placeholder gets token 3.
    EXPECT_EQ(m.prRegisterPlaceholder(1.0).value, 3);
    auto filler = std::make_unique<ManualRequest>();
    m.prFillPlaceholder(AbstractSyncManager::Token{0}, filler.get());
    // Four entries of equal weight: filler in place 0 without progress, the finished request at 1,
    // and tokens 2 and 3 still waiting at 0, which gives (0 + 1 + 0 + 0) / 4 = 0.25.
    EXPECT_DOUBLE_EQ(progressed.last().at(0).toDouble(), 0.25);
    EXPECT_TRUE(m.prCancelPlaceholder(second));
    EXPECT_TRUE(m.prCancelPlaceholder(AbstractSyncManager::Token{3}));
    filler->finish();
    // Emptied: tokens start at 0 again.
    EXPECT_EQ(m.prRegisterPlaceholder(1.0).value, 0);
}

TEST(SyncManagerProgress, DeletedRequestCountsComplete)
{
    FakeSyncManager m;
    QSignalSpy progressed(&m, &AbstractSyncManager::syncProgressed);
    auto running = std::make_unique<ManualRequest>();
    auto other = std::make_unique<ManualRequest>();
    m.prRegisterRequest(running.get(), 1.0);
    m.prRegisterRequest(other.get(), 1.0);
    // A request deleted before it finishes counts as 1, so it cannot hold the progress back for
    // good: (1 + 0.5) / 2 = 0.75.
    running.reset();
    other->setProgress(0.5);
    EXPECT_DOUBLE_EQ(progressed.last().at(0).toDouble(), 0.75);
}
