#include "qel/preset/xoverpresetids.h"

#include <gtest/gtest.h>

namespace {

using namespace Qel::Amp2;

TEST(XoverPresetIds, Validity)
{
    const struct
    {
        const char *id;
        IdType kind;
        int expected;
    } cases[] = {
        {"abc", ProductLineId, 1},
        {"abc.def", ProductLineId, 0},
        {"abc.def", SpeakerComponentShortId, 2},
        {"abc", SpeakerComponentShortId, 0},
        {"demo", PresetId, 0},
        {"demo.v", PresetId, 1},
        {"demo.v12", PresetId, 0},
        {"demo.x1", PresetId, 2},
        {"demo.v123", PresetId, 2},
        {"a.b.c", PresetId, 2},
        {"", ProductLineId, 1},
        {"", SpeakerComponentShortId, 1},
        {"", PresetId, 1},
        {"abc.", ProductLineId, 1},
        {"a b", SpeakerComponentShortId, 2},
        {"abcdefghij.k", ProductLineId, 2},
        {"abcdefghij", SpeakerComponentShortId, 0},
        {"abcdefghij", PresetId, 2},
        {"abcdefg.ijklmnop", ProductLineId, 2},
        {"abcdefghijklmnop", SpeakerComponentShortId, 2},
        {"abcdefghijklmno", SpeakerComponentShortId, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checkIdValidity(QString::fromLatin1(c.id), c.kind), c.expected) << c.id << " kind " << c.kind;
}

} // namespace
