/*
 * Designs crossover FIRs with FirFilter::buildCrossover and checks taps, window and response
 * against values worked out by hand or against a second design. The helpers supply the inputs: a
 * target given as a function of angular frequency, a config with window and search switched off,
 * and measurements synthesised from a magnitude and a pure delay. Several tests reuse one config
 * object and design again after each change, so the order of the assignments matters. The last
 * test works on the result instead: it multiplies the finished FIR by the measurement and compares
 * the product with the target in dB.
 */
#include "zan/filters/armautils.h"
#include "zan/filters/crossoverconfig.h"
#include "zan/filters/crossovertarget.h"
#include "zan/filters/filterdesignerror.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/response/samplingmetadata.h"

#include "filtertestutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using namespace FilterTestUtil;
using Zan::FirFilter;

const Zan::SamplingMetaData Grid = Zan::StandardGrid;
// With this empty measurement the design rests on the target alone, and the taps come out
// unscaled.
const std::vector<std::complex<float>> NoMeasurement;
// The level at which a measurement of 1 Pa needs no gain: 2e-5 Pa * 10^(dB / 20) = 1.00237 Pa.
constexpr double Spl94 = 94.0;
const double PascalAt94 = 2e-5 * std::pow(10.0, Spl94 / 20.0);

// Turns a callable into a crossover target, so that a test can write its target as a lambda. The
// callable is held by value, but filters that a lambda captures by reference must outlive this
// object.
class FunctionTarget : public Zan::CrossoverTarget
{
public:
    explicit FunctionTarget(std::function<std::complex<double>(double)> f)
        : m_f(std::move(f))
    {
    }
    std::complex<double> valueAt(double omega) const override { return m_f(omega); }

private:
    std::function<std::complex<double>(double)> m_f;
};

// Gain 1 and phase 0 at every frequency: whatever shape the taps show then comes from delay,
// window, measurement or level.
const FunctionTarget Unity([](double) { return std::complex<double>(1.0, 0.0); });

// Window and search would both reshape the taps; without them tap values can be predicted exactly.
// Fields not set here keep the defaults of CrossoverConfig.
Zan::CrossoverConfig plainConfig(int nTaps, double targetDelay)
{
    Zan::CrossoverConfig config;
    config.nTaps = nTaps;
    config.targetDelay = targetDelay;
    config.applyIrWindow = false;
    config.useOptimizer = false;
    return config;
}

// A measurement of constant magnitude delayed by delaySamples, on Grid.
std::vector<std::complex<float>> delayedMeasurement(double magnitude, double delaySamples)
{
    std::vector<std::complex<float>> m(Grid.nSamples());
    // Bin i of the 8193 lies at pi * i / 8192 radians per sample, so the divisor is tied to the
    // size of Grid. For a delay of 48 samples the last bin gets a phase of -48 pi, a whole number
    // of turns.
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = std::polar(static_cast<float>(magnitude), static_cast<float>(-Pi * i * delaySamples / 8192.0));
    return m;
}

// Compares absolute values, so an inverted impulse is found too. The first of equal taps wins, and
// an empty vector gives 0, which is then no valid index.
std::size_t peakIndex(const std::vector<float> &taps)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < taps.size(); ++i)
        if (std::abs(taps[i]) > std::abs(taps[best]))
            best = i;
    return best;
}

TEST(FirFilterCrossoverTest, WithoutMeasurementWindowOrSearchTheTapsAreTheMixedPhaseImpulse)
{
    // A flat target becomes a pure delay of targetDelay: 5 ms is tap 240, unscaled.
    const auto fir = FirFilter::buildCrossover(NoMeasurement, Grid, plainConfig(1024, 0.005), Unity, Grid);
    const auto &taps = fir->getFirCoeffs();
    ASSERT_EQ(taps.size(), 1024u);
    for (std::size_t i = 0; i < taps.size(); ++i)
        ASSERT_NEAR(taps[i], i == 240 ? 1.0f : 0.0f, 1e-4f) << i;
    // The 240 samples of delay sit in the taps themselves; delaySamples does not report them.
    EXPECT_EQ(fir->delaySamples(), 0);
    // With the window switched off the filter still carries one, made of a 1 for each tap.
    EXPECT_EQ(fir->getWindowCoeffs(), std::vector<float>(1024, 1.0f));
}

TEST(FirFilterCrossoverTest, AutomaticWindowEndsItsTapersAtTheExpectedImpulse)
{
    // Left and right add up to 0.5 in each row, divided at the expected impulse. For 5 ms that is
    // tap 240 of 1024: left 0.5 * 0.234 = 0.117, right 0.383. A delay of 1 s would be tap 48000,
    // so the division stops at the window's end.
    const struct
    {
        double targetDelay;
        float left;
        float right;
    } cases[] = {
        {-1.0, 0.0f, 0.5f},                      // the default delay: no left taper
        {0.005, 0.5f * 240.0f / 1024.0f, 0.5f * (1.0f - 240.0f / 1024.0f)},
        {1.0, 0.5f, 0.0f},                       // beyond the window
    };
    for (const auto &c : cases) {
        Zan::CrossoverConfig config = plainConfig(1024, c.targetDelay);
        config.applyIrWindow = true;
        const auto fir = FirFilter::buildCrossover(NoMeasurement, Grid, config, Unity, Grid);
        const arma::fvec expected = Zan::asymTukey(1024, c.left, c.right);
        ASSERT_EQ(fir->getWindowCoeffs().size(), 1024u);
        for (std::size_t i = 0; i < 1024; ++i)
            ASSERT_NEAR(fir->getWindowCoeffs()[i], expected[i], 1e-6f) << c.targetDelay << " " << i;
    }
}

TEST(FirFilterCrossoverTest, TapCountAndGivenWindowMustFit)
{
    // 8193 bins belong to a time signal of 2 * 8193 - 2 = 16384 samples; one tap more no longer
    // fits.
    EXPECT_NO_THROW(FirFilter::buildCrossover(NoMeasurement, Grid, plainConfig(16384, 0.005), Unity, Grid));
    EXPECT_THROW(FirFilter::buildCrossover(NoMeasurement, Grid, plainConfig(16385, 0.005), Unity, Grid),
                 Zan::FilterDesignError);

    Zan::CrossoverConfig config = plainConfig(64, 0.0005);
    config.applyIrWindow = true;
    // A given window needs one value per tap. 63 values for 64 taps are refused, neither padded
    // nor replaced by the automatic window.
    config.iRWindow = std::vector<float>(63, 1.0f);
    EXPECT_THROW(FirFilter::buildCrossover(NoMeasurement, Grid, config, Unity, Grid), Zan::FilterDesignError);
    // A fitting window is used as given. The impulse of 0.5 ms sits at tap 24 with height 1, so
    // the window leaves 1 * 0.25 there.
    config.iRWindow = std::vector<float>(64, 0.25f);
    const auto fir = FirFilter::buildCrossover(NoMeasurement, Grid, config, Unity, Grid);
    EXPECT_EQ(fir->getWindowCoeffs(), config.iRWindow);
    EXPECT_NEAR(fir->getFirCoeffs()[24], 0.25f, 1e-4f);
}

TEST(FirFilterCrossoverTest, MeasurementIsEqualisedToTheTargetLevel)
{
    // A flat loudspeaker 1 ms late: the FIR comes 1 ms earlier than the target delay, and at 94 dB a
    // loudspeaker giving 1.00237 Pa needs a gain of 1.
    const auto measurement = delayedMeasurement(PascalAt94, 48.0);
    Zan::CrossoverConfig config = plainConfig(1024, 0.005);
    config.applyIrWindow = true;
    config.targetSpl = Spl94;
    const auto fir = FirFilter::buildCrossover(measurement, Grid, config, Unity, Grid);
    const auto &taps = fir->getFirCoeffs();
    // 240 - 48 = 192. The window is on, yet the peak is expected at full height here and at tap
    // 240 further down, so the window has to be 1 wherever the impulse lands.
    EXPECT_EQ(peakIndex(taps), 192u);
    EXPECT_NEAR(taps[192], 1.0f, 1e-3f);

    // The level follows targetSpl; without equalising the measurement is ignored.
    config.targetSpl = Spl94 + 20.0;
    // 20 dB more level is a factor of 10^(20 / 20) = 10: the peak stays at tap 192 and grows from
    // 1 to 10.
    EXPECT_NEAR(FirFilter::buildCrossover(measurement, Grid, config, Unity, Grid)->getFirCoeffs()[192], 10.0f, 1e-2f);
    // targetSpl still stands at 114 dB here. A peak of 1 instead of 10 shows that the level is not
    // applied either once equalising is off.
    config.equalizeMeasurement = false;
    const auto ignored = FirFilter::buildCrossover(measurement, Grid, config, Unity, Grid);
    EXPECT_EQ(peakIndex(ignored->getFirCoeffs()), 240u);
    EXPECT_NEAR(ignored->getFirCoeffs()[240], 1.0f, 1e-3f);

    // A measurement on another grid is resampled to the computation grid.
    std::vector<std::complex<float>> coarse(4097);
    // 4097 bins over the same 24 kHz lie twice as far apart, hence the divisor 4096: coarse bin i
    // has the phase of bin 2 * i on Grid, and the delay is again 48 samples.
    for (std::size_t i = 0; i < coarse.size(); ++i)
        coarse[i] = std::polar(static_cast<float>(PascalAt94), static_cast<float>(-Pi * i * 48.0 / 4096.0));
    // Both fields changed above have to be put back, otherwise this design would ignore the
    // measurement and peak at tap 240.
    config.equalizeMeasurement = true;
    config.targetSpl = Spl94;
    const auto resampled = FirFilter::buildCrossover(coarse, Zan::SamplingMetaData(48000.0, 4097), config, Unity, Grid);
    EXPECT_EQ(peakIndex(resampled->getFirCoeffs()), 192u);
}

TEST(FirFilterCrossoverTest, LowPassOnlyBelowThresholdHoldsTheWholeMagnitude)
{
    // Only bin 0 is loud: no bin from 1 on exceeds a tenth of the smoothed maximum, so the whole magnitude
    // becomes that threshold, 100 / 3.1627767, with the measured phase 0.
    std::vector<std::complex<float>> measurement(Grid.nSamples(), {1.0f, 0.0f});
    measurement[0] = {100.0f, 0.0f};
    Zan::CrossoverConfig config = plainConfig(512, 0.002);
    config.lowPassOnly = true;
    config.targetSpl = Spl94;
    const auto held = FirFilter::buildCrossover(measurement, Grid, config, Unity, Grid);
    const auto plain = FirFilter::buildCrossover(NoMeasurement, Grid, config, Unity, Grid);
    // The held magnitude is 31.618 at every bin, so equalising comes down to one common factor,
    // 1.00237 / 31.618 = 0.0317. The shape of the plain taps must survive it, which is why all
    // taps are compared and not only the peak.
    const double gain = PascalAt94 / (100.0 / 3.1627767);
    for (std::size_t i = 0; i < 512; ++i)
        ASSERT_NEAR(held->getFirCoeffs()[i], plain->getFirCoeffs()[i] * gain, 1e-5) << i;
}

TEST(FirFilterCrossoverTest, SilentMeasuredBinsKeepTheTapsFinite)
{
    auto measurement = delayedMeasurement(1.0, 48.0);
    // Bins 0, 7, 14 up to 8190 become exactly zero, where dividing by the measurement has no
    // finite result. One such bin would reach every tap through the inverse transform.
    for (std::size_t i = 0; i < measurement.size(); i += 7)
        measurement[i] = {0.0f, 0.0f};
    Zan::CrossoverConfig config = plainConfig(1024, 0.005);
    config.applyIrWindow = true;
    const auto fir = FirFilter::buildCrossover(measurement, Grid, config, Unity, Grid);
    for (float tap : fir->getFirCoeffs())
        ASSERT_TRUE(std::isfinite(tap));
}

TEST(FirFilterCrossoverTest, DesignsWithoutFiniteResultAreRefused)
{
    // Finite up to 1 kHz and NaN above: a part of the spectrum without a value is enough to spoil
    // all taps, so the whole design has to be refused.
    const FunctionTarget nanAbove1k([](double omega) {
        return omega > omegaOf(1000.0) ? std::complex<double>(std::nan(""), 0.0) : std::complex<double>(1.0, 0.0);
    });
    EXPECT_THROW(FirFilter::buildCrossover(NoMeasurement, Grid, plainConfig(256, 0.002), nanAbove1k, Grid),
                 Zan::FilterDesignError);
    // Silent at every bin, so there is no level left to equalise from, unlike a measurement with
    // single silent bins.
    const std::vector<std::complex<float>> silent(Grid.nSamples(), {0.0f, 0.0f});
    EXPECT_THROW(FirFilter::buildCrossover(silent, Grid, plainConfig(256, 0.002), Unity, Grid), Zan::FilterDesignError);
    // The measurement used with this config is flat and undelayed, which leaves the smoothing of 0
    // as the only cause for a refusal.
    Zan::CrossoverConfig noSmoothing = plainConfig(256, 0.002);
    noSmoothing.smoothingOctFraction = 0.0;
    EXPECT_THROW(FirFilter::buildCrossover(delayedMeasurement(1.0, 0.0), Grid, noSmoothing, Unity, Grid),
                 Zan::FilterDesignError);
}

TEST(FirFilterCrossoverTest, SearchBendsTheTapsButNotTheirEnds)
{
    const Zan::IirFilter lowPass(1500.0, Zan::FilterLowPass, Zan::CharLinkwitzRiley, 4, Grid);
    // The lambda refers to lowPass, which therefore has to live until both designs are done.
    const FunctionTarget target([&](double omega) { return lowPass.valueAt(omega); });
    const auto measurement = delayedMeasurement(PascalAt94, 24.0);
    Zan::CrossoverConfig config;
    config.nTaps = 256;
    config.targetDelay = 0.002;
    config.targetSpl = Spl94;
    // useOptimizer is not set before this design, so the comparison relies on its default being
    // off. Otherwise both designs would search and no change would be found.
    const auto plain = FirFilter::buildCrossover(measurement, Grid, config, target, Grid);
    config.useOptimizer = true;
    const auto searched = FirFilter::buildCrossover(measurement, Grid, config, target, Grid);
    const auto &a = plain->getFirCoeffs();
    const auto &b = searched->getFirCoeffs();
    ASSERT_EQ(b.size(), 256u);
    for (float tap : b)
        ASSERT_TRUE(std::isfinite(tap));
    // Compared exactly: the search must leave the first tap, the last tap and the window
    // untouched, not merely close.
    EXPECT_EQ(a.front(), b.front());
    EXPECT_EQ(a.back(), b.back());
    EXPECT_EQ(searched->getWindowCoeffs(), plain->getWindowCoeffs());
    // A correction of a few percent of the main tap at most.
    float largestChange = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i)
        largestChange = std::max(largestChange, std::abs(a[i] - b[i]));
    // Above 0 shows that the search did something at all; the upper bound is a tenth of the main
    // tap.
    EXPECT_GT(largestChange, 0.0f);
    EXPECT_LT(largestChange, 0.1f * std::abs(a[peakIndex(a)]));
}

// A loudspeaker way as the microphone hears it: its response in pascals, delayed by the air between.
struct MeasuredWay
{
    const char *name;
    std::function<std::complex<double>(double)> loudspeaker; // Pa at omega, without the air
    std::function<std::complex<double>(double)> target;      // the crossover target of the way
    bool lowPassOnly;
    double fromHz; // the way's pass band, where the sum must follow the target
    double toHz;
};

// Pressure for a level in dB: 94 gives 1.00237 Pa and 0 gives the reference pressure 2e-5 Pa,
// which is needed to turn a pressure back into dB.
double pascalAt(double spl)
{
    return 2e-5 * std::pow(10.0, spl / 20.0);
}

// The largest deviation in dB of the way's FIR with its measurement from the target at targetSpl,
// over the way's pass band.
double largestDeviationDb(const MeasuredWay &way, double travelS, int nTaps)
{
    constexpr double TargetSpl = 100.0;
    std::vector<std::complex<float>> measurement(Grid.nSamples());
    const double step = Grid.omegaStep();
    // The air only turns the phase, by -omega * travelS. The product is formed in double and
    // narrowed last, because the phase reaches 879 rad at 24 kHz for 5.83 ms.
    for (std::size_t i = 0; i < measurement.size(); ++i)
        measurement[i] = std::complex<float>(way.loudspeaker(i * step) * std::polar(1.0, -double(i) * step * travelS));
    Zan::CrossoverConfig config;
    config.nTaps = nTaps;
    config.targetDelay = 0.005;
    config.targetSpl = TargetSpl;
    config.lowPassOnly = way.lowPassOnly;
    // The same travel time is already in the measured phase. At 5.83 ms it is 279.8 samples, more
    // than the 240 of targetDelay, so an impulse compensating all of it would fall before the
    // first tap.
    config.measurementTravelTime = travelS;
    const FunctionTarget target(way.target);
    const auto fir = FirFilter::buildCrossover(measurement, Grid, config, target, Grid);
    const std::vector<std::complex<float>> response = fir->getVector();
    double largest = 0.0;
    for (std::size_t i = 1; i < response.size(); ++i) {
        const double hz = i * step / omegaOf(1.0);
        if (hz < way.fromHz || hz > way.toHz)
            continue;
        // FIR times measurement is the pressure at the microphone. Only its magnitude enters, so
        // delay does not count as deviation. At 1800 Hz a 4th-order Linkwitz-Riley target is 6.02
        // dB down, and about 93.98 dB should be reached.
        const double reached = dB(std::complex<double>(response[i]) * std::complex<double>(measurement[i]) / pascalAt(0.0));
        largest = std::max(largest, std::abs(reached - TargetSpl - dB(way.target(i * step))));
    }
    return largest;
}

TEST(FirFilterCrossoverTest, MeasuredWaysFollowTheirTargetWhateverTheAirBetween)
{
    const Zan::IirFilter lowPass(1800.0, Zan::FilterLowPass, Zan::CharLinkwitzRiley, 4, Grid);
    const Zan::IirFilter highPass(1800.0, Zan::FilterHighPass, Zan::CharLinkwitzRiley, 4, Grid);
    // This filter and the next two shape the simulated loudspeakers; the targets use only the two
    // at 1800 Hz.
    const Zan::IirFilter wooferBass(45.0, Zan::FilterHighPass, Zan::CharButterworth, 2, Grid);
    const Zan::IirFilter wooferTop(4000.0, Zan::FilterLowPass, Zan::CharButterworth, 2, Grid);
    const Zan::IirFilter tweeterBass(900.0, Zan::FilterHighPass, Zan::CharButterworth, 2, Grid);
    const auto lp = [&](double w) { return lowPass.valueAt(w); };
    const auto hp = [&](double w) { return highPass.valueAt(w); };
    // The design lifts the woofer's bass roll-off up to its hold level, 10 dB under the peak; whatever the
    // tap count that lift ripples into the band below about 600 Hz, so the woofer is judged from 700 Hz.
    const MeasuredWay ways[] = {
        {"flat 94 dB, low pass", [](double) { return std::complex<double>(pascalAt(94.0)); }, lp, true, 100.0, 1800.0},
        {"flat 94 dB, high pass", [](double) { return std::complex<double>(pascalAt(94.0)); }, hp, false, 1800.0,
         16000.0},
        {"woofer", [&](double w) { return pascalAt(90.0) * wooferBass.valueAt(w) * wooferTop.valueAt(w); }, lp, true,
         700.0, 1800.0},
        {"tweeter", [&](double w) { return pascalAt(96.0) * tweeterBass.valueAt(w); }, hp, false, 1800.0, 16000.0},
    };
    for (const MeasuredWay &way : ways) {
        // 0, 139.2 and 279.84 samples at 48 kHz: no air, a fraction of a sample, and more than the
        // target delay.
        for (const double travelMs : {0.0, 2.9, 5.83}) {
            for (const int nTaps : {512, 1024}) {
                const double deviation = largestDeviationDb(way, travelMs / 1000.0, nTaps);
                // The variable only has to exist; its value is not read.
                if (std::getenv("CORVANA_PRINT_DEVIATIONS"))
                    std::printf("%-22s %5.2f ms %5d taps: %7.3f dB\n", way.name, travelMs, nTaps, deviation);
                EXPECT_LT(deviation, 0.5) << way.name << ", " << travelMs << " ms, " << nTaps << " taps";
            }
        }
    }
}

} // namespace
