/*
 * Checks the text for sample rate codes 0 to 255: exact strings for chosen codes, then a sweep for
 * empty results.
 */
#include "app/common/sampleratedisplayname.h"

#include <gtest/gtest.h>

namespace {

TEST(SamplerateDisplayName, EveryCodeHasAText)
{
    const struct
    {
        int code;
        const char *text;
    } cases[] = {{0, "?"},           {1, "48 kHz"},  {2, "88.2 kHz"},         {3, "96 kHz"},
                 {4, "176.4 kHz"},   {5, "192 kHz"}, {6, "Unsupported (6)"}, {255, "Unsupported (255)"}};
    for (const auto &c : cases)
        EXPECT_EQ(samplerateDisplayName(Zan::Samplerate(c.code)), QLatin1String(c.text)) << c.code;
    // Covers the codes between 6 and 255 that the table skips.
    for (int code = 0; code < 256; ++code)
        EXPECT_FALSE(samplerateDisplayName(Zan::Samplerate(code)).isEmpty()) << code;
}

} // namespace
