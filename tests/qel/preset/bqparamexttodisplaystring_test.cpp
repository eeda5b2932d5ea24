/*
 * Formats a table of equaliser bands and compares the whole strings, covering the state word,
 * rounding (6.26 becomes 6.3, 1.414 becomes 1.41), a frequency that keeps its decimals just when
 * it has some, and type value 12 printed as a question mark.
 */
#include "qel/preset/bqparamexttodisplaystring.h"

#include <gtest/gtest.h>

namespace {

TEST(BandDisplayText, TypeStateFrequencyGainQuality)
{
    struct Case {
        Zan::BiquadParam band;
        bool active;
        const char *text;
    };
    const Case cases[] = {
        {{1000.0, Zan::EqBell, 0.7, -3.0}, true, "Bell on: 1000 Hz, -3.0 dB, Q 0.70"},
        {{125.5, Zan::EqLowShelf12, 1.414, 6.26}, false, "Low Shelf 12 off: 125.5 Hz, 6.3 dB, Q 1.41"},
        {{18000.0, Zan::EqAllpass12, 0.5, 0.0}, true, "Allpass 12 on: 18000 Hz, 0.0 dB, Q 0.50"},
        {{100.0, Zan::Eqtype(12), 1.0, 0.0}, true, "? on: 100 Hz, 0.0 dB, Q 1.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Qel::bqParamExtToDisplayString({c.band, c.active}), QString::fromLatin1(c.text));
}

} // namespace
