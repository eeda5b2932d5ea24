#include "zan/protocol/v2livecmdlevel.h"

#include "zan/preset/treetags.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Zan::V2LiveCmd;

TEST(V2LiveCmdLevelTest, FullTableInLevelOrder)
{
    const QStringList expected = {
        "input", "output", "eq", "gain", "eqtype", "frequency", "quality", "active", "mute", "delay",
        "phase-inversion", "post-fir-delay", "filter", "characteristic", "order", "matrix", "name",
        "automixer", "phantom-power", "highpass", "attenuate", "auto-range", "sensitivity",
        "sensitivity-min", "sensitivity-max", "auto-mute", "open-mic-control", "time-to-rise",
        "time-to-fall", "activity-threshold", "mute-threshold", "time-to-rise-solo", "time-to-fall-solo",
        "activity-threshold-solo", "gain-inactive-mic", "threshold-inc-per-mic", "automixer-solo",
        "compressor", "threshold", "attack", "release", "hold-time", "ratio", "auto-gain-flag",
        "settings-lib-id", "group-id", "stereo-link", "solo", "bypass-delay", "bypass-eq", "colour",
        "inputtype", "analog-gain", "aes-gain", "ultimo-gain", "delay192",
    };
    ASSERT_EQ(expected.size(), 56);
    QSet<QString> seen;
    for (int level = 1; level <= 56; ++level) {
        const Zan::Tag *tag = tagByLevel(static_cast<Level>(level));
        ASSERT_NE(tag, nullptr) << level;
        EXPECT_EQ(tag->name(), expected.at(level - 1)) << level;
        // The table's own tag, not a copy that merely reads alike.
        EXPECT_EQ(tag, Zan::Tag::find(expected.at(level - 1))) << level;
        EXPECT_EQ(levelByTag(*tag), level) << level;
        seen.insert(*tag);
    }
    EXPECT_EQ(seen.size(), 56);
}

TEST(V2LiveCmdLevelTest, NamedLevels)
{
    EXPECT_EQ(levelByTag("eq"), 3);
    EXPECT_EQ(levelByTag("matrix"), 16);
    EXPECT_EQ(levelByTag("delay192"), 56);
    EXPECT_EQ(tagByLevel(static_cast<Level>(11)), &Zan::PhaseInversionTag);
}

TEST(V2LiveCmdLevelTest, UnknownTagsAndLevels)
{
    for (const char *tag : {"Gain", "", "device", "delay192 ", "gains"})
        EXPECT_EQ(levelByTag(tag), NoLevel) << tag;
    for (int level : {0, 57, 200, 255}) {
        EXPECT_EQ(tagByLevel(static_cast<Level>(level)), nullptr) << level;
    }
}
