/*
 * Checks that number codes convert to the samplerate enum, with codes outside the list giving the
 * invalid value, and that a preset type number prints behind a fixed prefix.
 */
#include "zan/preset/printpresettypeid.h"
#include "zan/preset/samplerate.h"

#include <gtest/gtest.h>

TEST(SamplerateTest, codesOutsideTheListAreInvalid)
{
    // 257 is 1 modulo 256, so a conversion that cut the code to one byte before checking it would
    // answer Samplerate48000 here.
    const std::pair<int, Zan::Samplerate> cases[] = {
        {-1, Zan::SamplerateInvalid}, {0, Zan::SamplerateInvalid}, {1, Zan::Samplerate48000},
        {3, Zan::Samplerate96000},    {5, Zan::Samplerate192000},  {6, Zan::SamplerateInvalid},
        {255, Zan::SamplerateInvalid}, {257, Zan::SamplerateInvalid},
    };
    for (const auto &[code, expected] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Zan::samplerateFromCode(code), expected);
    }
    static_assert(sizeof(Zan::Samplerate) == 1, "the code is one byte on devices and in records");
}

TEST(PrintPresetTypeIdTest, prefixesTheNumber)
{
    EXPECT_EQ(Zan::printPresetTypeId(6500), "PTI6500");
    EXPECT_EQ(Zan::printPresetTypeId(-3), "PTI-3");
}
