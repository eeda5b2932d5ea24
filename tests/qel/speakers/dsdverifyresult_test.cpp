#include "qel/speakers/dsdverifyresult.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

namespace {

TEST(DsdFileState, KeyNamesAndValues)
{
    const QMetaEnum meta = QMetaEnum::fromType<Qel::Kep::DsdFileState>();
    const char *keys[] = {"Okay", "FileNotFound", "Unreadable", "Incompatible", "ReplacesOlderVersion",
                          "ReplacesEqualVersion", "ReplacesNewerVersion"};
    ASSERT_EQ(meta.keyCount(), 7);
    for (int value = 0; value < 7; ++value)
        EXPECT_STREQ(meta.valueToKey(value), keys[value]) << value;
}

// A check that broke off before it set a state must not read as a success.
TEST(DsdVerifyResult, UnfilledResultIsUnreadable)
{
    const Qel::DsdVerifyResult result;
    EXPECT_EQ(result.state, Qel::Kep::DsdFileState::Unreadable);
    EXPECT_EQ(result.speakerLib, nullptr);
    EXPECT_TRUE(result.conflicts.isEmpty());
}

} // namespace
