/*
 * Checks that a target response is the product of its low and high cut-off filters, its active
 * equaliser bands and a tilt in dB per octave around 1 kHz. Most tests start from a configuration
 * that answers 1 everywhere and switch on one property, so a deviation points to that property.
 * The product test instead sets all parts at once and rebuilds the expected value from separately
 * designed filters. A configuration that cannot be designed has to fail in the constructor, before
 * a value is asked for.
 */
#include "zan/filters/autoeqconfig.h"
#include "zan/filters/biquadfilter.h"
#include "zan/filters/filterdesignerror.h"
#include "zan/filters/iirfilter.h"
#include "zan/filters/targetresponse.h"
#include "zan/response/samplingmetadata.h"

#include "filtertestutil.h"

#include <gtest/gtest.h>

namespace {

using namespace FilterTestUtil;

const Zan::SamplingMetaData Grid = Zan::StandardGrid;

// No cut-offs, no bands, no tilt: the target is 1.
Zan::AutoEqConfig flatConfig()
{
    Zan::AutoEqConfig config;
    config.lowCutOffOrder = 0;
    config.highCutOffOrder = 0;
    config.slopeDbOctave = 0.0;
    return config;
}

TEST(TargetResponseTest, FlatConfigurationAnswersOne)
{
    const Zan::TargetResponse target(flatConfig(), Grid);
    for (double hz : {1.0, 20.0, 1000.0, 12345.0, 23999.0}) {
        const std::complex<double> v = target.valueAt(omegaOf(hz));
        EXPECT_NEAR(v.real(), 1.0, 1e-12) << hz;
        EXPECT_NEAR(v.imag(), 0.0, 1e-12) << hz;
    }
}

TEST(TargetResponseTest, TiltIsZeroAtOneKilohertzAndFollowsTheSlope)
{
    const struct
    {
        double slopeDbOctave;
        double ratio2kTo1k;
    } cases[] = {{6.0206, 2.0}, {-6.0206, 0.5}, {3.0103, std::sqrt(2.0)}, {0.0, 1.0}};
    for (const auto &c : cases) {
        Zan::AutoEqConfig config = flatConfig();
        config.slopeDbOctave = c.slopeDbOctave;
        const Zan::TargetResponse target(config, Grid);
        EXPECT_NEAR(target.absValueAt(omegaOf(1000.0)), 1.0, 1e-12) << c.slopeDbOctave;
        EXPECT_NEAR(target.absValueAt(omegaOf(2000.0)) / target.absValueAt(omegaOf(1000.0)), c.ratio2kTo1k, 1e-4)
            << c.slopeDbOctave;
    }
}

TEST(TargetResponseTest, ZeroFrequencyWithTiltAnswersZero)
{
    for (double slope : {-3.0, 3.0}) {
        // With a falling slope the tilt formula is infinite at zero frequency, and multiplied by a
        // low cut that is zero there it would give NaN. The answer must be exactly zero with and
        // without the low cut, and for a rising slope too.
        for (int lowCutOrder : {0, 4}) {
            Zan::AutoEqConfig config = flatConfig();
            config.slopeDbOctave = slope;
            config.lowCutOffOrder = lowCutOrder;
            const Zan::TargetResponse target(config, Grid);
            EXPECT_EQ(target.valueAt(0.0), std::complex<double>(0.0, 0.0)) << slope << " " << lowCutOrder;
        }
    }
}

TEST(TargetResponseTest, ProductOfCutOffsAndActiveBandsOnly)
{
    Zan::AutoEqConfig config;
    config.lowCutOffFilterChar = Zan::CharLinkwitzRiley;
    config.lowCutOffFreq = 80.0;
    config.lowCutOffOrder = 4;
    config.highCutOffFilterChar = Zan::CharButterworth;
    config.highCutOffFreq = 16000.0;
    config.highCutOffOrder = 2;
    config.slopeDbOctave = -1.5;
    Zan::BiquadParam active;
    active.freq = 2500.0;
    active.gain = 6.0;
    active.q = 2.0;
    Zan::BiquadParam inactive;
    inactive.freq = 300.0;
    inactive.gain = -12.0;
    // The inactive band sits at 300 Hz, one of the frequencies read below, so its -12 dB would
    // show clearly if it were counted.
    config.biquads = {{active, true}, {inactive, false}};
    const Zan::TargetResponse target(config, Grid);

    // The low cut-off is a high pass and the high cut-off a low pass, so the types look swapped
    // against the names in the configuration.
    const Zan::IirFilter low(80.0, Zan::FilterHighPass, Zan::CharLinkwitzRiley, 4, Grid);
    const Zan::IirFilter high(16000.0, Zan::FilterLowPass, Zan::CharButterworth, 2, Grid);
    const Zan::BiquadFilter band(active, Grid);
    for (double hz : {50.0, 300.0, 2500.0, 15000.0}) {
        const double w = omegaOf(hz);
        // Dividing by 20·log10(2) turns dB per octave into an exponent, here about -0.249. At 2500
        // Hz, 2.5 to that power is about 0.796, or -1.98 dB, which is -1.5 dB times 1.32 octaves.
        const double tilt = std::pow(hz / 1000.0, -1.5 / (20.0 * std::log10(2.0)));
        const std::complex<double> expected = low.valueAt(w) * high.valueAt(w) * band.valueAt(w) * tilt;
        EXPECT_NEAR(std::abs(target.valueAt(w) - expected), 0.0, 1e-9 * std::abs(expected)) << hz;
    }
}

TEST(TargetResponseTest, UnknownCharacteristicIsRefused)
{
    // Not flatConfig(): it sets the low cut to order 0, and a filter of that order does not look
    // at its characteristic.
    Zan::AutoEqConfig config;
    config.lowCutOffFilterChar = 99;
    EXPECT_THROW(Zan::TargetResponse(config, Grid), Zan::FilterDesignError);
}

} // namespace
