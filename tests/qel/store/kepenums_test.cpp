/*
 * Pins the numeric values and key names of the Qel::Kep enums through Qt's meta-object data, and
 * checks that the enums survive a trip through QVariant and a queued signal. The
 * expectStoredNumbers helper walks an enum's keys in declaration order against a literal list, so
 * adding, reordering, renaming or renumbering a key makes a test fail. The other tests rely on the
 * metatype registration that makes these types usable by name at run time.
 */
#include "qel/store/kepenums.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Carries a sync state through a queued connection spelled by signature, as the windows connect.
class StateRelay : public QObject
{
    Q_OBJECT
public:
    QVector<Qel::Kep::SyncState> received;
signals:
    void stateChanged(Qel::Kep::SyncState state);
public slots:
    void take(Qel::Kep::SyncState state) { received.append(state); }
};

// The numbers are stored in scenario files: a renumbering breaks every file written before.
template <class E>
void expectStoredNumbers(const std::vector<std::pair<const char *, int>> &expected)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    ASSERT_TRUE(meta.isValid());
    // Must be an ASSERT: the loop indexes expected by key position, so an enum with more keys than
    // the list would read past its end.
    ASSERT_EQ(meta.keyCount(), int(expected.size()));
    for (int i = 0; i < meta.keyCount(); ++i) {
        SCOPED_TRACE(meta.key(i));
        EXPECT_STREQ(meta.key(i), expected[size_t(i)].first);
        EXPECT_EQ(meta.value(i), expected[size_t(i)].second);
    }
}

TEST(KepEnums, StoredNumbersAndNames)
{
    using namespace Qel::Kep;
    expectStoredNumbers<DeviceCategory>(
        {{"Amplifier", 0}, {"SpeakerSystem", 1}, {"VirtualMatrix", 2}, {"SpeakerGroup", 3}, {"Amplifier2", 4}});
    // Position and value differ here: index 0 holds -1 and index 5 holds 100, which is why the
    // helper compares meta.value(i) and never i itself.
    expectStoredNumbers<FilterState>({{"Uninitialized", -1},
                                      {"Off", 0},
                                      {"UpToDate", 1},
                                      {"NeedRecompute", 2},
                                      {"NotReproducible", 3},
                                      {"OldAlgorithm", 100},
                                      {"NewAlgorithm", 101}});
    expectStoredNumbers<DsdScenarioConflict>({{"NoConflict", 0}, {"Fixable", 1}, {"Unfixable", 2}});
    expectStoredNumbers<WarningLevel>({{"Okay", 0}, {"Warning", 1}, {"Error", 2}});
}

// The windows and the logs read these by number and by name.
TEST(KepEnums, SyncStateAndDirectionNumbersAndNames)
{
    using namespace Qel::Kep;
    expectStoredNumbers<SyncState>({{"Unmapped", 0},
                                    {"Offline", 1},
                                    {"Inconsistent", 2},
                                    {"FetchingState", 3},
                                    {"ReadyToSync", 4},
                                    {"Syncing", 5},
                                    {"InSync", 6},
                                    {"SyncLost", 7}});
    expectStoredNumbers<SyncDirection>({{"ToDevice", 0}, {"ToApplication", 1}});
}

TEST(KepEnums, SyncStateTravelsInVariantsAndQueuedConnections)
{
    // A queued connection made with SIGNAL and SLOT strings looks its argument type up by name in
    // order to copy it into the event, so the registration has to come before the connect below.
    Qel::Kep::registerSyncMetaTypes();
    EXPECT_EQ(QMetaType::type("Qel::Kep::SyncState"), qMetaTypeId<Qel::Kep::SyncState>());
    EXPECT_EQ(QMetaType::type("Qel::Kep::SyncDirection"), qMetaTypeId<Qel::Kep::SyncDirection>());

    const QVariant v = QVariant::fromValue(Qel::Kep::SyncState::SyncLost);
    EXPECT_EQ(v.toInt(), 7);
    EXPECT_EQ(v.toString(), QStringLiteral("SyncLost"));
    EXPECT_EQ(QVariant(1).value<Qel::Kep::SyncDirection>(), Qel::Kep::SyncDirection::ToApplication);

    StateRelay relay;
    ASSERT_TRUE(QObject::connect(&relay, SIGNAL(stateChanged(Qel::Kep::SyncState)), &relay,
                                 SLOT(take(Qel::Kep::SyncState)), Qt::QueuedConnection));
    emit relay.stateChanged(Qel::Kep::SyncState::ReadyToSync);
    // Still empty, because emitting only posts an event. The slot runs inside processEvents, which
    // shows that the state was copied and delivered later, not by a direct call.
    EXPECT_TRUE(relay.received.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(relay.received, QVector<Qel::Kep::SyncState>{Qel::Kep::SyncState::ReadyToSync});
}

TEST(KepEnums, TravelInVariantsAndReadBackFromStoredInts)
{
    const QVariant v = QVariant::fromValue(Qel::Kep::DeviceCategory::SpeakerGroup);
    EXPECT_EQ(v.toInt(), 3);
    EXPECT_EQ(QVariant(4).value<Qel::Kep::DeviceCategory>(), Qel::Kep::DeviceCategory::Amplifier2);
    // The negative value matters: a conversion through an unsigned type would lose Uninitialized.
    EXPECT_EQ(QVariant(-1).value<Qel::Kep::FilterState>(), Qel::Kep::FilterState::Uninitialized);
}

} // namespace

#include "kepenums_test.moc"
