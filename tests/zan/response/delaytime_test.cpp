#include "zan/response/bypassfilter.h"
#include "zan/response/delaytime.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/speedofsound.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Zan::DelayTime;
using Zan::DelayUnit;

TEST(SpeedOfSoundTest, FollowsTheTemperatureRule)
{
    EXPECT_DOUBLE_EQ(Zan::speedOfSound(0.0), 331.3);
    EXPECT_NEAR(Zan::speedOfSound(20.0), 343.21, 0.005);
    EXPECT_LT(Zan::speedOfSound(-10.0), Zan::speedOfSound(0.0));
}

TEST(DelayTimeTest, ConvertsEveryUnitToSeconds)
{
    const double c = Zan::speedOfSound(20.0);
    struct Case {
        DelayUnit unit;
        double value;
        double seconds;
    };
    const Case cases[] = {
        {DelayUnit::Seconds, 0.25, 0.25},
        {DelayUnit::Milliseconds, 10.0, 0.01},
        {DelayUnit::Metres, c, 1.0},
        {DelayUnit::Feet, c / 0.3048, 1.0},
        {DelayUnit::Samples, 480.0, 0.01},
        {DelayUnit::Millimetres, c * 1000.0, 1.0},
    };
    for (const Case &k : cases) {
        const DelayTime d = DelayTime::fromValue(k.value, k.unit, 48000.0, 20.0);
        EXPECT_NEAR(d.seconds, k.seconds, 1e-12) << static_cast<int>(k.unit);
        EXPECT_EQ(d.sampleRate, 48000.0);
        EXPECT_EQ(d.temperature, 20.0);
    }
}

TEST(DelayTimeTest, KeepsSecondsFirstAndRefusesUnknownUnits)
{
    const DelayTime plain{0.5};
    EXPECT_EQ(plain.seconds, 0.5);
    EXPECT_EQ(plain.sampleRate, 48000.0);
    EXPECT_THROW(DelayTime::fromValue(1.0, static_cast<DelayUnit>(6), 48000.0, 20.0), Zan::UnknownDelayUnit);
}

TEST(BypassFilterTest, IsOneEverywhere)
{
    const Zan::BypassFilter bypass(Zan::StandardGrid);
    for (double omega : {0.0, 1.0, 2.0 * M_PI * 1000.0, 1e9})
        EXPECT_EQ(bypass.valueAt(omega), std::complex<double>(1.0, 0.0));
    EXPECT_EQ(bypass.nominalDelay(), 0.0);
    EXPECT_EQ(bypass.samplingMetaData().sampleRate(), 48000.0);
}

} // namespace
