#include "qel/store/kepenums.h"

#include <QMetaEnum>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// The numbers are stored in scenario files: a renumbering breaks every file written before.
template <class E>
void expectStoredNumbers(const std::vector<std::pair<const char *, int>> &expected)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    ASSERT_TRUE(meta.isValid());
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

TEST(KepEnums, TravelInVariantsAndReadBackFromStoredInts)
{
    const QVariant v = QVariant::fromValue(Qel::Kep::DeviceCategory::SpeakerGroup);
    EXPECT_EQ(v.toInt(), 3);
    EXPECT_EQ(QVariant(4).value<Qel::Kep::DeviceCategory>(), Qel::Kep::DeviceCategory::Amplifier2);
    EXPECT_EQ(QVariant(-1).value<Qel::Kep::FilterState>(), Qel::Kep::FilterState::Uninitialized);
}

} // namespace
