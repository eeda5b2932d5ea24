#include "zan/acoustics/bandlimiter.h"
#include "zan/response/gaindelayphasefilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

std::shared_ptr<const Zan::Filter> flat(const Zan::SamplingMetaData &grid, double gain)
{
    return std::make_shared<Zan::GainDelayPhaseFilter>(grid, 0.0, gain, 0.0);
}

TEST(BandLimiterTest, AllowedAmplification)
{
    // Two bins of magnitude 1: total energy 2.
    const Zan::SamplingMetaData grid(48000.0, 2);
    const auto signal = flat(grid, 1.0);
    Zan::BandLimiter limiter;
    limiter.limitV2 = 8.0;
    limiter.bandFilter = flat(grid, 1.0);
    EXPECT_NEAR(limiter.allowedAmplificationForInputSignal(signal.get()), 10.0 * std::log10(4.0), 1e-6);

    // The detector band weights the signal: half the amplitude in the band allows 6 dB more.
    limiter.bandFilter = flat(grid, 0.5);
    EXPECT_NEAR(limiter.allowedAmplificationForInputSignal(signal.get()), 10.0 * std::log10(16.0), 1e-6);

    // A delayed band filter changes nothing: only magnitudes count.
    limiter.bandFilter = std::make_shared<Zan::GainDelayPhaseFilter>(grid, 1e-3, 1.0, 0.3);
    EXPECT_NEAR(limiter.allowedAmplificationForInputSignal(signal.get()), 10.0 * std::log10(4.0), 1e-5);

    // An empty band is flat.
    limiter.bandFilter.reset();
    EXPECT_NEAR(limiter.allowedAmplificationForInputSignal(signal.get()), 10.0 * std::log10(4.0), 1e-6);

    // The switch is kept but not consulted.
    limiter.active = true;
    EXPECT_NEAR(limiter.allowedAmplificationForInputSignal(signal.get()), 10.0 * std::log10(4.0), 1e-6);
}

TEST(BandLimiterTest, SilenceAllowsAnyGain)
{
    const Zan::SamplingMetaData grid(48000.0, 1025);
    Zan::BandLimiter limiter;
    limiter.limitV2 = 8.0;
    limiter.bandFilter = flat(grid, 1.0);
    const double silent = limiter.allowedAmplificationForInputSignal(flat(grid, 0.0).get());
    EXPECT_TRUE(std::isinf(silent) && silent > 0.0);
    // A band that rejects the signal allows any gain too.
    limiter.bandFilter = flat(grid, 0.0);
    EXPECT_EQ(limiter.allowedAmplificationForInputSignal(flat(grid, 1.0).get()),
              std::numeric_limits<double>::infinity());
}

} // namespace
