#include "zan/acoustics/bandlimiter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/sampledfilter.h"
#include "zan/response/serialfilter.h"

#include "support/samebits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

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

// A response given bin by bin on its grid (the nearest bin for any omega).
class BinFilter : public Zan::Filter
{
public:
    BinFilter(const Zan::SamplingMetaData &grid, std::vector<std::complex<double>> bins)
        : Zan::Filter(grid)
        , m_bins(std::move(bins))
    {
    }
    std::complex<double> valueAt(double omega) const override
    {
        return m_bins.at(static_cast<std::size_t>(std::lround(omega / samplingMetaData().omegaStep())));
    }

private:
    std::vector<std::complex<double>> m_bins;
};

// The limit as one pass over the bins finds it, the band evaluated value by value.
double onePass(const Zan::BandLimiter &limiter, const Zan::Filter &signal)
{
    const std::vector<std::complex<float>> x = signal.getVector();
    const double step = signal.samplingMetaData().omegaStep();
    float energy = 0.0f;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const std::complex<float> w =
            limiter.bandFilter ? std::complex<float>(limiter.bandFilter->valueAt(static_cast<double>(k) * step)) : 1.0f;
        const float wAbs = std::abs(w);
        const float xAbs = std::abs(x[k]);
        energy += wAbs * wAbs * (xAbs * xAbs);
    }
    return 20.0 * std::log10(limiter.limitV2 / static_cast<double>(energy)) / 2.0;
}

// The band weighed once and the signal's magnitudes once give the one-pass limit bit for bit, for
// bands and inputSignals of every kind of value, through a sampled signal too.
TEST(BandLimiterTest, PartsGiveTheOnePassLimitBitForBit)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    const Zan::SamplingMetaData grid(48000.0, 257);
    const auto bins = [&](std::complex<double> special, std::size_t every) {
        std::vector<std::complex<double>> v(grid.nSamples());
        for (std::size_t k = 0; k < v.size(); ++k)
            v[k] = k % every == 3 ? special : std::complex<double>(std::cos(0.37 * k) / (1.0 + k), 1e-3 * std::sin(0.11 * k));
        return std::make_shared<BinFilter>(grid, v);
    };
    auto chain = std::make_shared<Zan::SerialFilter>(grid);
    chain->addFilter(bins({0.3, -0.7}, 5));
    chain->addFilter(std::make_shared<Zan::GainDelayPhaseFilter>(grid, 1e-3, 1.7, 0.2));
    const std::vector<std::pair<const char *, std::shared_ptr<const Zan::Filter>>> bands{
        {"flat (none)", nullptr},
        {"chain", chain},
        {"infinite bins", bins({Inf, 0.0}, 17)},
        {"NaN bins", bins({NaN, 1.0}, 19)},
        {"tiny bins", bins({1e-30, -1e-25}, 7)},
        {"huge bins", bins({1e25, 3e24}, 11)},
    };
    const std::vector<std::pair<const char *, std::shared_ptr<const Zan::Filter>>> inputSignals{
        {"plain", bins({0.0, -0.0}, 13)},
        {"infinite bins", bins({-Inf, 2.0}, 23)},
        {"NaN bins", bins({1.0, NaN}, 29)},
        {"silent", std::make_shared<Zan::GainDelayPhaseFilter>(grid, 0.0, 0.0, 0.0)},
        {"chain", chain},
    };
    for (const auto &[bandName, band] : bands) {
        Zan::BandLimiter limiter;
        limiter.limitV2 = 3.3e-3;
        limiter.bandFilter = band;
        const std::vector<float> weights = limiter.bandWeights(grid.omegaStep(), grid.nSamples());
        for (const auto &[signalName, signal] : inputSignals) {
            const double expected = onePass(limiter, *signal);
            const Zan::SampledFilter sampled(*signal);
            EXPECT_TRUE(sameBits(limiter.allowedAmplificationForInputSignal(signal.get()), expected)) << bandName << " / " << signalName;
            EXPECT_TRUE(sameBits(limiter.allowedAmplificationForInputSignal(&sampled), expected)) << bandName << " / " << signalName;
            const double parts = limiter.allowedAmplification(weights, Zan::BandLimiter::squaredMagnitudes(*sampled.samples()));
            EXPECT_TRUE(sameBits(parts, expected)) << bandName << " / " << signalName << ": " << parts << " " << expected;
        }
    }
}

} // namespace
