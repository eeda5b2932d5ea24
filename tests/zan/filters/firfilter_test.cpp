/*
 * Builds FirFilter objects through factory functions and constructors and checks their taps,
 * delay, window, spectrum and the input they refuse. Spectra are judged by two independent
 * sources: bins written by hand and turned into taps, and taps transformed afresh, which a kept
 * spectrum must match bit for bit. The minimum-phase and automatic equalisation tests mostly
 * compare levels relative to 1 kHz, since those designs are scaled to unit mean gain between 750
 * Hz and 1500 Hz. The dump tests at the end switch a flag that belongs to the class and not to one
 * filter, so their fixture resets it after each test.
 */
#include "zan/common/exception.h"
#include "zan/fft/fftbuffer.h"
#include "zan/filters/autoeqconfig.h"
#include "zan/filters/fastfirfactory.h"
#include "zan/filters/filterdesignerror.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/filters/targetresponse.h"
#include "zan/measurement/spkreader.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include "filtertestutil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <armadillo>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace FilterTestUtil;
using Zan::FirFilter;

// 8193 bins at 48 kHz, that is 16384 time samples and bins 2.93 Hz apart; the tap limits and bin
// numbers below follow from this.
const Zan::SamplingMetaData Grid = Zan::StandardGrid;
// 32 time samples: small enough to write spectra by hand.
const Zan::SamplingMetaData SmallGrid(48000.0, 17);

// The same complex value at every frequency.
class ConstantFilter : public Zan::Filter
{
public:
    ConstantFilter(const Zan::SamplingMetaData &grid, std::complex<double> value)
        : Filter(grid)
        , m_value(value)
    {
    }
    std::complex<double> valueAt(double) const override { return m_value; }

private:
    std::complex<double> m_value;
};

// A FIR on SmallGrid whose spectrum is the given bins (taps from their inverse transform).
std::unique_ptr<FirFilter> firWithSpectrum(const std::vector<std::complex<float>> &bins)
{
    // 17 bins give 2 * 17 - 2 = 32 real taps. Bins 0 and 16 must therefore be real, as a real
    // signal has no imaginary part there. The constructor gets the same buffer, which has to fit
    // the grid.
    const Zan::FftBuffer fft(SmallGrid.nSamples());
    const arma::fvec taps = fft.irfft(arma::cx_fvec(bins));
    return std::make_unique<FirFilter>(SmallGrid, arma::conv_to<std::vector<float>>::from(taps), fft, 0);
}

// Mean linear magnitude from the bin of lowHz up to, but not including, the bin of highHz; both
// are rounded down. On Grid 750 Hz to 1500 Hz covers some 256 bins. The band must hold at least
// one bin, otherwise 0 / 0 gives NaN.
double meanGain(const FirFilter &fir, double lowHz, double highHz)
{
    const double binHz = fir.samplingMetaData().omegaStep() / (2.0 * Pi);
    double sum = 0.0;
    int count = 0;
    const auto spectrum = fir.getVector();
    for (auto k = static_cast<std::size_t>(lowHz / binHz); k < static_cast<std::size_t>(highHz / binHz); ++k, ++count)
        sum += std::abs(spectrum[k]);
    return sum / count;
}

bool allTapsFinite(const FirFilter &fir)
{
    for (float tap : fir.getFirCoeffs())
        if (!std::isfinite(tap))
            return false;
    return true;
}

// The spectrum of taps zero-padded to the grid's time signal, transformed afresh.
std::vector<std::complex<float>> transformed(const std::vector<float> &taps, const Zan::SamplingMetaData &grid)
{
    const Zan::FftBuffer fft(grid.nSamples());
    arma::fvec signal(2 * grid.nSamples() - 2, arma::fill::zeros);
    // Taps past the end of the time signal are dropped, the rule that FirFilter itself is held to
    // below.
    std::copy_n(taps.begin(), std::min<std::size_t>(signal.n_elem, taps.size()), signal.begin());
    return arma::conv_to<std::vector<std::complex<float>>>::from(fft.rfft(signal));
}

TEST(FirFilterTest, BypassIsAUnitImpulse)
{
    const auto fir = FirFilter::buildBypass(1024, Grid);
    ASSERT_EQ(fir->getFirCoeffs().size(), 1024u);
    EXPECT_EQ(fir->getFirCoeffs()[0], 1.0f);
    for (std::size_t i = 1; i < 1024; ++i)
        ASSERT_EQ(fir->getFirCoeffs()[i], 0.0f) << i;
    const auto spectrum = fir->getVector();
    ASSERT_EQ(spectrum.size(), 8193u);
    // The transform of a 1 at sample 0 is exactly 1 in every bin, so no tolerance is needed.
    for (const auto &v : spectrum)
        ASSERT_EQ(v, std::complex<float>(1.0f, 0.0f));
    EXPECT_EQ(fir->delaySamples(), 0);
    EXPECT_EQ(fir->nominalDelay(), 0.0);
    EXPECT_TRUE(fir->getWindowCoeffs().empty());
    // Having no taps at all is reported as std::out_of_range, whereas sizes that do not fit the
    // grid give FilterDesignError.
    EXPECT_THROW(FirFilter::buildBypass(0, Grid), std::out_of_range);
}

TEST(FirFilterTest, UnitFilterBecomesACentredImpulse)
{
    const ConstantFilter one(Grid, 1.0);
    const auto fir = FirFilter::fromFilter(one, 8);
    const std::vector<float> expected = {0, 0, 0, 0, 1, 0, 0, 0};
    ASSERT_EQ(fir->getFirCoeffs().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(fir->getFirCoeffs()[i], expected[i], 1e-6) << i;
    // Half of 8 taps is 4, where the impulse sits. In seconds that is 4 / 48000 = 83.3
    // microseconds, and here the delay introduced and the nominal delay agree.
    EXPECT_EQ(fir->delaySamples(), 4);
    EXPECT_DOUBLE_EQ(fir->delayIntroduced(), 4.0 / 48000.0);
    EXPECT_DOUBLE_EQ(fir->nominalDelay(), 4.0 / 48000.0);
    EXPECT_NEAR(fir->estimateDelay_smp(), 4.0, 1e-4);
}

TEST(FirFilterTest, SeriesIsTheLinearPhaseProductOfItsFilters)
{
    // A 4th-order low pass and a gain of 2 in series, 1024 taps: the FIR follows the product, delayed by
    // half its length.
    const Zan::IirFilter lowPass(2000.0, Zan::FilterLowPass, Zan::CharButterworth, 4, Grid);
    const ConstantFilter gain(Grid, 2.0);
    const auto fir = FirFilter::fromSeries({&lowPass, &gain}, 1024, false);
    EXPECT_EQ(fir->delaySamples(), 512);
    // Bin frequencies: valueAt answers the nearest bin.
    for (int bin : {60, 341, 683, 1024}) {
        // The bins lie at about 176, 999, 2001 and 3000 Hz: in the pass band, at the 2 kHz corner
        // and above it.
        const double w = bin * Grid.omegaStep();
        // lowPass enters with its own phase, not only its magnitude. The 512 samples come on top
        // as the factor e^(-j w 512 / 48000).
        const std::complex<double> expected = 2.0 * lowPass.valueAt(w) * std::polar(1.0, -w * 512.0 / 48000.0);
        EXPECT_NEAR(std::abs(fir->valueAt(w) - expected), 0.0, 0.01) << bin;
    }

    // The last argument changes the sign of each tap and nothing else, hence the exact comparison.
    const auto inverted = FirFilter::fromSeries({&lowPass, &gain}, 1024, true);
    for (std::size_t i = 0; i < 1024; ++i)
        ASSERT_EQ(inverted->getFirCoeffs()[i], -fir->getFirCoeffs()[i]) << i;

    // One factory serves a series of designs on its grid.
    const Zan::FastFirFactory factory(Grid);
    // A reused factory must give identical taps, not merely close ones: nothing of an earlier
    // design may remain in it.
    const auto again = FirFilter::fromSeries(factory, {&lowPass, &gain}, 1024, false);
    EXPECT_EQ(again->getFirCoeffs(), fir->getFirCoeffs());
}

TEST(FirFilterTest, SeriesRefusesWhatItCannotBuild)
{
    const ConstantFilter one(Grid, 1.0);
    const ConstantFilter otherGrid(SmallGrid, 1.0);
    EXPECT_THROW(FirFilter::fromSeries({}, 8, false), std::out_of_range);
    // The filters of a series are combined bin by bin, so they must share one grid.
    EXPECT_THROW(FirFilter::fromSeries({&one, &otherGrid}, 8, false), Zan::FilterDesignError);
    EXPECT_NO_THROW(FirFilter::fromFilter(one, 16384));
    // 16384 taps fill the time signal of Grid exactly; 16385 are one too many.
    EXPECT_THROW(FirFilter::fromFilter(one, 16385), Zan::FilterDesignError);
}

TEST(FirFilterTest, GivenTapsKeepTheirDelayByPhase)
{
    const std::vector<float> taps(255, 0.01f);
    // The centre of 255 symmetric taps is (255 - 1) / 2 = 127. Minimum phase counts as no delay,
    // and so does a value outside the enumeration, which is accepted and not refused.
    EXPECT_EQ(FirFilter::fromFirCoeffs(taps, Grid, FirFilter::LinearPhase)->delaySamples(), 127);
    EXPECT_EQ(FirFilter::fromFirCoeffs(taps, Grid, FirFilter::MinimumPhase)->delaySamples(), 0);
    EXPECT_EQ(FirFilter::fromFirCoeffs(taps, Grid, static_cast<FirFilter::PhaseCharacteristic>(7))->delaySamples(), 0);

    // Two taps of 0.5 one sample apart: 0.5 + 0.5 e^(-j w / f).
    const auto pair = FirFilter::fromFirCoeffs({0.5f, 0.5f}, Grid, FirFilter::LinearPhase);
    // From 0 Hz to half the sample rate: the pair gives 1 at bin 0, 0.5 - 0.5j at bin 4096, where
    // w / f is pi / 2, and 0 at bin 8192.
    for (int bin : {0, 341, 4096, 8192}) {
        const double w = bin * Grid.omegaStep();
        EXPECT_NEAR(std::abs(pair->valueAt(w) - (0.5 + 0.5 * std::polar(1.0, -w / 48000.0))), 0.0, 1e-6) << bin;
    }
    EXPECT_NEAR(pair->passbandGain(), 1.0f, 1e-6f);

    // Taps beyond the grid's time signal do not enter the spectrum.
    std::vector<float> longTaps(40, 0.0f);
    longTaps[0] = 1.0f;
    // SmallGrid holds 32 samples, so tap 35 lies outside. Were it wrapped round to sample 3
    // instead, its 5 would show in every bin.
    longTaps[35] = 5.0f;
    const auto truncated = FirFilter::fromFirCoeffs(longTaps, SmallGrid, FirFilter::MinimumPhase);
    for (const auto &v : truncated->getVector())
        EXPECT_NEAR(std::abs(v - std::complex<float>(1.0f, 0.0f)), 0.0f, 1e-6f);
}

// Spectra of taps are kept between filters: equal taps on another grid, taps that differ in one bit, and
// filters built at once on many threads must each get their own transform's numbers.
TEST(FirFilterTest, KeptSpectraBelongToTheirTapsAndGrid)
{
    std::vector<float> taps(24);
    for (std::size_t k = 0; k < taps.size(); ++k)
        taps[k] = 0.1f * static_cast<float>(k % 5) - 0.15f;
    std::vector<float> oneBitOff = taps;
    // One step in the last place. A lookup that rounds taps or compares them with a tolerance
    // would take both sets for the same.
    oneBitOff[3] = std::nextafter(oneBitOff[3], 1.0f);
    std::vector<float> negativeZero(4, 0.0f);
    negativeZero[0] = 1.0f;
    // -0.0f == 0.0f is true although the bits differ, so a lookup by == would mix up these taps
    // with positiveZero.
    negativeZero[2] = -0.0f;
    const std::vector<float> positiveZero{1.0f, 0.0f, 0.0f, 0.0f};

    struct Case {
        const char *name;
        std::vector<float> taps;
        Zan::SamplingMetaData grid;
    };
    const std::vector<Case> cases{{"small grid", taps, SmallGrid},
                                  {"same taps, standard grid", taps, Grid},
                                  {"same taps, another small grid", taps, Zan::SamplingMetaData(48000.0, 33)},
                                  {"one bit off", oneBitOff, SmallGrid},
                                  {"negative zero", negativeZero, SmallGrid},
                                  {"positive zero", positiveZero, SmallGrid}};
    // The second round asks for taps and grids already seen, so kept spectra can answer it;
    // results must not depend on which way they came.
    for (int round = 0; round < 2; ++round) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const auto fir = FirFilter::fromFirCoeffs(c.taps, c.grid, FirFilter::MinimumPhase);
            const std::vector<std::complex<float>> expected = transformed(c.taps, c.grid);
            const std::vector<std::complex<float>> spectrum = fir->getVector();
            ASSERT_EQ(spectrum.size(), expected.size());
            // Compared as bytes, because == would let a zero of the wrong sign pass.
            EXPECT_EQ(std::memcmp(spectrum.data(), expected.data(), expected.size() * sizeof(expected[0])), 0);
        }
    }

    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed. With 8 threads and 6 cases, threads 0 and 6 as well as 1 and 7 ask for the same taps
    // at once.
    std::vector<std::vector<std::complex<float>>> results(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&results, &cases, t] {
            const Case &c = cases.at(t % cases.size());
            for (int k = 0; k < 20; ++k)
                results[t] = FirFilter::fromFirCoeffs(c.taps, c.grid, FirFilter::MinimumPhase)->getVector();
        });
    // All threads must be joined before results is read, and before the vectors they refer to go
    // out of scope.
    for (std::thread &thread : threads)
        thread.join();
    for (std::size_t t = 0; t < results.size(); ++t) {
        const Case &c = cases.at(t % cases.size());
        EXPECT_EQ(results[t], transformed(c.taps, c.grid)) << c.name;
    }
}

// Filters of equal taps share one kept spectrum: each must still answer its own numbers once the cache
// has dropped the entry, and a filter of other taps or another grid never answers the shared one.
TEST(FirFilterTest, SharedSpectraOutliveTheCacheAndStayTheirTaps)
{
    const std::vector<float> taps{0.5f, -0.25f, 0.125f, 0.0f, 1.0f};
    std::vector<float> otherTaps = taps;
    // The neighbour of 1.0 in float, so that these taps differ from the others in a single bit.
    otherTaps[4] = std::nextafter(1.0f, 2.0f);
    const Zan::SamplingMetaData otherGrid(48000.0, 33);

    // The first filter of these taps leaves their spectrum in the cache alone; the next is served from it.
    EXPECT_EQ(FirFilter::fromFirCoeffs(taps, SmallGrid, FirFilter::MinimumPhase)->delaySamples(), 0);
    // This filter and the next two are held while the loop below floods the cache. Their answers
    // must therefore not depend on an entry staying there.
    const auto second = FirFilter::fromFirCoeffs(taps, SmallGrid, FirFilter::LinearPhase);
    const auto otherOnes = FirFilter::fromFirCoeffs(otherTaps, SmallGrid, FirFilter::MinimumPhase);
    const auto otherGrids = FirFilter::fromFirCoeffs(taps, otherGrid, FirFilter::MinimumPhase);
    // Far more distinct taps than the cache keeps: the first filters' entries are dropped.
    for (int k = 0; k < 200; ++k) {
        std::vector<float> filler = taps;
        // Tap 1 is -0.25 in the original, so the whole numbers 0 to 199 give 200 sets that differ
        // from it and from each other.
        filler[1] = static_cast<float>(k);
        (void)FirFilter::fromFirCoeffs(filler, SmallGrid, FirFilter::MinimumPhase);
    }
    const auto afterwards = FirFilter::fromFirCoeffs(taps, SmallGrid, FirFilter::MinimumPhase);

    struct Case {
        const char *name;
        const FirFilter *filter;
        std::vector<std::complex<float>> expected;
    };
    // The raw pointers stay valid because the owners declared above live until the end of the
    // test.
    const std::vector<Case> cases{{"served from the cache", second.get(), transformed(taps, SmallGrid)},
                                  {"one bit off", otherOnes.get(), transformed(otherTaps, SmallGrid)},
                                  {"same taps, other grid", otherGrids.get(), transformed(taps, otherGrid)},
                                  {"same taps once dropped", afterwards.get(), transformed(taps, SmallGrid)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::complex<float>> spectrum = c.filter->getVector();
        ASSERT_EQ(spectrum.size(), c.expected.size());
        EXPECT_EQ(std::memcmp(spectrum.data(), c.expected.data(), c.expected.size() * sizeof(c.expected[0])), 0);
        std::vector<std::complex<double>> steps(spectrum.size());
        // Asked at its own step the filter must hand out its stored bins. Widening float to double
        // is exact, so the values are compared without tolerance.
        c.filter->valuesAtSteps(c.filter->samplingMetaData().omegaStep(), steps.size(), steps.data());
        for (std::size_t k = 0; k < steps.size(); ++k)
            ASSERT_EQ(steps[k], std::complex<double>(c.expected[k].real(), c.expected[k].imag())) << "bin " << k;
    }
    // (5 - 1) / 2 = 2, while the first filter of the same taps reported 0: the delay belongs to
    // the filter and not to the shared spectrum.
    EXPECT_EQ(second->delaySamples(), 2);

    // A grid the transform does not take is refused whether or not the taps were seen.
    for (const std::uint64_t bins : {std::uint64_t(2), std::uint64_t(18)}) {
        // 2 bins would mean 2 time samples and 18 bins 34, whereas the grids accepted in these
        // tests have a power of two plus one bins. The same taps were transformed on SmallGrid
        // before, and that must not get them past the check by any of the three ways to build.
        const Zan::SamplingMetaData refused(48000.0, bins);
        EXPECT_THROW(FirFilter::fromFirCoeffs(taps, refused, FirFilter::MinimumPhase), Zan::Exception) << bins;
        EXPECT_THROW(FirFilter::buildBypass(2, refused), Zan::Exception) << bins;
        EXPECT_THROW(FirFilter(refused, taps, 0), Zan::Exception) << bins;
    }
}

TEST(FirFilterTest, ResponseOutsideTheSpectrumIsZeroWithAWarning)
{
    const auto fir = FirFilter::buildBypass(4, SmallGrid);
    const double step = SmallGrid.omegaStep();
    // Bins run from 0 to 16, so 17 steps is one past the end. NaN is listed because it fails every
    // comparison: a check for too low or too high would let it through.
    for (double omega : {-step, 17.0 * step, std::nan("")}) {
        // Only one capture may be open at a time, so each pass has to fetch its text before the
        // next begins.
        testing::internal::CaptureStderr();
        EXPECT_EQ(fir->valueAt(omega), std::complex<double>(0.0, 0.0)) << omega;
        const std::string warning = testing::internal::GetCapturedStderr();
        EXPECT_NE(warning.find("WARNING: requested filter frequency "), std::string::npos) << warning;
        EXPECT_NE(warning.find(" out of range."), std::string::npos) << warning;
    }
    for (double omega : {-step, 17.0 * step}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(fir->valueAtInterpolate(omega), std::complex<double>(0.0, 0.0)) << omega;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("WARNING"), std::string::npos);
    }
}

TEST(FirFilterTest, NearestAndInterpolatedBins)
{
    // All bins are 1 except those a case needs: a jump in level at bin 1, a phase jump across pi
    // between bins 3 and 4, and a last bin that differs from its neighbour.
    std::vector<std::complex<float>> bins(17, {1.0f, 0.0f});
    bins[1] = {4.0f, 0.0f};
    bins[3] = std::polar(1.0f, 3.0f);
    bins[4] = std::polar(1.0f, -3.0f);
    bins[16] = {3.0f, 0.0f};
    const auto fir = firWithSpectrum(bins);
    const double step = SmallGrid.omegaStep();

    const struct
    {
        double bin;
        // Halves round up: 0.5 answers bin 1 and 3.5 answers bin 4, while 0.4 still answers bin 0.
        std::complex<double> nearest;
        // Magnitudes are interpolated in their logarithm: 0.4 of the way from 1 to 4 is 4^0.4 =
        // 1.74. Phases 3 and -3 are only 0.28 rad apart across pi, so halfway is pi; a plain mean
        // would give 0. Past bin 16 there is no neighbour, and the last bin answers alone.
        std::complex<double> interpolated;
    } cases[] = {
        {0.5, {4.0, 0.0}, {2.0, 0.0}},           // log-magnitude halfway between 1 and 4
        {0.4, {1.0, 0.0}, {std::pow(4.0, 0.4), 0.0}},
        {3.5, std::polar(1.0, -3.0), std::polar(1.0, M_PI)}, // phase taken the short way round
        {16.0, {3.0, 0.0}, {3.0, 0.0}},          // the last bin answers itself
        {16.4, {3.0, 0.0}, {3.0, 0.0}},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(std::abs(fir->valueAt(c.bin * step) - c.nearest), 0.0, 1e-5) << c.bin;
        EXPECT_NEAR(std::abs(fir->valueAtInterpolate(c.bin * step) - c.interpolated), 0.0, 1e-5) << c.bin;
    }
    // The gain expected is that of bin 1, the largest magnitude in the spectrum; bin 0 has only 1.
    EXPECT_NEAR(fir->passbandGain(), 4.0f, 1e-5f);

    // Taps 1, 1: 1 + e^(-j w / f) is exactly 0 in the last bin, where the log has nothing to take.
    const auto notch = FirFilter::fromFirCoeffs({1.0f, 1.0f}, SmallGrid, FirFilter::MinimumPhase);
    const std::complex<double> bin15 = notch->valueAt(15.0 * step);
    // The fallback checked next needs an exact zero, so a tiny remainder from the transform has to
    // stop the test here.
    ASSERT_EQ(notch->getVector()[16], std::complex<float>(0.0f, 0.0f));
    // With a zero neighbour the nearest bin answers in place of the interpolation: 15.3 gives bin
    // 15, and 15.7 gives bin 16, which is 0.
    EXPECT_EQ(notch->valueAtInterpolate(15.3 * step), bin15);
    EXPECT_EQ(notch->valueAtInterpolate(15.7 * step), std::complex<double>(0.0, 0.0));
}

// Whole-vector sampling answers what valueAt answers, bit for bit: the spectrum on the filter's own
// step (the standard grid's 8193 bins, whose step does not divide k * step back to k exactly), the
// nearest bins on other steps, and zero past the spectrum.
TEST(FirFilterTest, ValuesAtStepsAreValueAtBitForBit)
{
    const auto fir = FirFilter::fromFirCoeffs({0.25f, -1.0f, 0.5f, 0.125f, 2.0f}, Grid, FirFilter::LinearPhase);
    const double step = Grid.omegaStep();
    // The filter's own step is asked in full and in part. 2.5 steps put every odd k halfway
    // between two bins, where the direction of rounding decides, and a step of 0 asks for bin 0
    // ten times.
    for (const auto &[omegaStep, count] : {std::pair(step, std::size_t(8193)), std::pair(step, std::size_t(100)),
                                          std::pair(0.75 * step, std::size_t(8193)), std::pair(2.5 * step, std::size_t(3000)),
                                          std::pair(1.0 / 3.0 * step, std::size_t(8193)), std::pair(0.0, std::size_t(10))}) {
        std::vector<std::complex<double>> whole(count), single(count);
        fir->valuesAtSteps(omegaStep, count, whole.data());
        // The frequency is formed as k * omegaStep, not as a running sum, whose rounding would
        // differ and could move a request to another bin.
        for (std::size_t k = 0; k < count; ++k)
            single[k] = fir->valueAt(static_cast<double>(k) * omegaStep);
        EXPECT_EQ(std::memcmp(whole.data(), single.data(), count * sizeof(single[0])), 0) << omegaStep << " " << count;
    }
}

TEST(FirFilterTest, WindowAndBufferMustFit)
{
    auto fir = FirFilter::buildBypass(8, Grid);
    // A window needs one value for each of the 8 taps, whether it comes from a design or is set
    // afterwards.
    EXPECT_THROW(fir->setWindowCoeffs(std::vector<float>(7, 1.0f)), Zan::FilterDesignError);
    fir->setWindowCoeffs(std::vector<float>(8, 0.5f));
    EXPECT_EQ(fir->getWindowCoeffs(), std::vector<float>(8, 0.5f));

    // A buffer for 17 bins cannot transform signals of the 8193-bin grid, so the constructor has
    // to compare the two.
    const Zan::FftBuffer other(SmallGrid.nSamples());
    EXPECT_THROW(FirFilter(Grid, {1.0f}, other, 0), Zan::FilterDesignError);
}

TEST(FirFilterTest, MinimumPhaseOfAFlatCurveHasUnitGain)
{
    const auto fir = FirFilter::fromModelCurveMinPhase(std::vector<double>(8193, 1.0), Grid, 1024, Grid);
    EXPECT_EQ(fir->delaySamples(), 0);
    // The minimum-phase filter of a flat curve is an impulse at sample 0, so tap 0 alone carries
    // the gain.
    EXPECT_NEAR(fir->getFirCoeffs()[0], 1.0f, 1e-5f);
    EXPECT_NEAR(meanGain(*fir, 750.0, 1500.0), 1.0, 1e-5);
}

TEST(FirFilterTest, MinimumPhaseFollowsTheCurveWithEnergyAtTheStart)
{
    // A smooth 12 dB rise from low to high frequencies, in any level: the taps are scaled to unit gain
    // between 750 Hz and 1500 Hz.
    std::vector<double> curve(8193);
    const double binHz = 48000.0 / 16384.0;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        // Octaves relative to 1 kHz. The lower limit of 1 Hz keeps log2 away from 0 at bin 0.
        const double octaves = std::log2(std::max(i * binHz, 1.0) / 1000.0);
        // The exponent runs from -0.3 to 0.3, which is 0.6 * 20 = 12 dB in all. The factor 7 only
        // sets a level that the scaling must remove again.
        curve[i] = 7.0 * std::pow(10.0, 0.3 * std::tanh(octaves) / 1.0);
    }
    const auto fir = FirFilter::fromModelCurveMinPhase(curve, Grid, 2048, Grid);
    EXPECT_NEAR(meanGain(*fir, 750.0, 1500.0), 1.0, 1e-4);
    const double at1k = std::abs(fir->valueAt(omegaOf(1000.0)));
    for (double hz : {200.0, 500.0, 2000.0, 8000.0}) {
        // Relative to 1 kHz on both sides, so the scaling to unit gain drops out. The curve is
        // read at the nearest bin: 1000 / 2.93 = 341.3, hence bin 341.
        const double expectedDb = 20.0 * std::log10(curve[std::lround(hz / binHz)] / curve[std::lround(1000.0 / binHz)]);
        EXPECT_NEAR(dB(fir->valueAt(omegaOf(hz))) - 20.0 * std::log10(at1k), expectedDb, 0.3) << hz;
    }
    // Shows that the energy lies at the start: the centre of a linear-phase filter with 2048 taps
    // would be near sample 1024.
    EXPECT_LT(fir->estimateDelay_smp(), 20.0);
}

// Orders of 0 and a slope of 0 keep the target flat, so a result shows the inverted curve alone.
// The limit of 20 dB lies well above the 6 dB that curveWithDip asks for.
Zan::AutoEqConfig flatTargetConfig()
{
    Zan::AutoEqConfig config;
    config.lowCutOffOrder = 0;
    config.highCutOffOrder = 0;
    config.slopeDbOctave = 0.0;
    config.logSmoothBWOctFraction = 3.0;
    config.maxBoost_dB = 20.0;
    return config;
}

// A measured magnitude with a wide 6 dB dip from 2.5 kHz to 12 kHz.
std::vector<float> curveWithDip()
{
    std::vector<float> curve(8193, 0.8f);
    const double binHz = 48000.0 / 16384.0;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const double hz = i * binHz;
        // 0.4 / 0.8 is half the level, or 6.02 dB. The tests read the dip at 5500 Hz, close to its
        // middle on a logarithmic axis, sqrt(2500 * 12000) = 5477 Hz, and so far from the edges
        // that smoothing blurs.
        if (hz > 2500.0 && hz < 12000.0)
            curve[i] = 0.4f;
    }
    return curve;
}

TEST(FirFilterTest, AutoEqInvertsTheCurveWithinTheBoost)
{
    const auto fir = FirFilter::fromAutoEq(curveWithDip(), Grid, flatTargetConfig(), 2048, Grid);
    EXPECT_TRUE(allTapsFinite(*fir));
    EXPECT_EQ(fir->delaySamples(), 0);
    EXPECT_NEAR(meanGain(*fir, 750.0, 1500.0), 1.0, 1e-4);
    // The dip has half the level of 1 kHz, so the filter must be twice as strong there. The
    // difference is taken because the overall level is fixed by the scaling.
    EXPECT_NEAR(dB(fir->valueAt(omegaOf(5500.0))) - dB(fir->valueAt(omegaOf(1000.0))), 6.02, 0.5);

    // A 3 dB limit: the dip is filled by 3 dB only.
    Zan::AutoEqConfig limited = flatTargetConfig();
    limited.maxBoost_dB = 3.0;
    const auto limitedFir = FirFilter::fromAutoEq(curveWithDip(), Grid, limited, 2048, Grid);
    EXPECT_NEAR(dB(limitedFir->valueAt(omegaOf(5500.0))) - dB(limitedFir->valueAt(omegaOf(1000.0))), 3.0, 0.5);
}

TEST(FirFilterTest, AutoEqWithoutBoostIsShapedByTheTargetOnly)
{
    Zan::AutoEqConfig config; // 100 Hz high pass, 20 kHz low pass, both 4th-order Butterworth
    // Without boost the dip at 5500 Hz may not be filled, so the filter has to follow the target
    // there as well.
    config.maxBoost_dB = 0.0;
    // 5500 Hz is log2(5.5) = 2.46 octaves above 1 kHz, so the slope alone puts the target about
    // 2.5 dB lower there.
    config.slopeDbOctave = -1.0;
    const auto fir = FirFilter::fromAutoEq(curveWithDip(), Grid, config, 4096, Grid);
    const Zan::TargetResponse target(config, Grid);
    // Below the high pass the taps are too short for a closer match.
    for (double hz : {60.0, 100.0, 300.0, 5500.0, 15000.0}) {
        const double expectedDb = dB(target.valueAt(omegaOf(hz))) - dB(target.valueAt(omegaOf(1000.0)));
        EXPECT_NEAR(dB(fir->valueAt(omegaOf(hz))) - dB(fir->valueAt(omegaOf(1000.0))), expectedDb, 1.0) << hz;
    }
}

TEST(FirFilterTest, AutoEqRefusesCurvesWithoutLevelInsteadOfGivingNaN)
{
    const struct
    {
        const char *what;
        std::vector<float> curve;
        Zan::SamplingMetaData grid;
    } cases[] = {
        {"silent curve", std::vector<float>(8193, 0.0f), Grid},
        {"no numbers", std::vector<float>(8193, std::nanf("")), Grid},
        {"infinite", std::vector<float>(8193, INFINITY), Grid},
        // 3 kHz bins: no bin starts between 750 Hz and 1500 Hz.
        {"coarse grid", std::vector<float>(9, 1.0f), Zan::SamplingMetaData(48000.0, 9)},
    };
    // Each curve has as many values as its grid has bins, and 8 taps fit easily, so a size check
    // cannot be what refuses these cases.
    for (const auto &c : cases) {
        try {
            FirFilter::fromAutoEq(c.curve, c.grid, flatTargetConfig(), 8, Grid);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Zan::FilterDesignError &e) {
            // The text is checked as well as the type, since a FilterDesignError can have other
            // causes. That is why the call stands in a try block and not in EXPECT_THROW.
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf("no level"), -1) << c.what << ": " << e.what();
        }
    }
}

TEST(FirFilterTest, AutoEqRefusesSizesAndLimitsThatDoNotFit)
{
    const std::vector<float> curve(8193, 1.0f);
    // 100 values do not match the 8193 bins of the grid they are said to lie on.
    EXPECT_THROW(FirFilter::fromAutoEq(std::vector<float>(100, 1.0f), Grid, flatTargetConfig(), 64, Grid),
                 Zan::FilterDesignError);
    // The limit is tighter here than in fromFilter, which takes 16384 taps on the same grid.
    EXPECT_THROW(FirFilter::fromAutoEq(curve, Grid, flatTargetConfig(), 16384, Grid), Zan::FilterDesignError);
    // A filter at a quarter of the curve's rate has a quarter of the time signal.
    EXPECT_THROW(FirFilter::fromAutoEq(curve, Grid, flatTargetConfig(), 8192, Zan::SamplingMetaData(12000.0, 8193)),
                 Zan::FilterDesignError);
    // This config and the next each differ from the flat one in a single field, with a fitting
    // flat curve, so that field alone must cause the refusal.
    Zan::AutoEqConfig negativeBoost = flatTargetConfig();
    negativeBoost.maxBoost_dB = -3.0;
    EXPECT_THROW(FirFilter::fromAutoEq(curve, Grid, negativeBoost, 64, Grid), Zan::FilterDesignError);
    Zan::AutoEqConfig noSmoothing = flatTargetConfig();
    noSmoothing.logSmoothBWOctFraction = 0.0;
    EXPECT_THROW(FirFilter::fromAutoEq(curve, Grid, noSmoothing, 64, Grid), Zan::FilterDesignError);
}

TEST(FirFilterTest, MinimumPhaseRefusesCurvesWithoutAFiniteResult)
{
    EXPECT_THROW(FirFilter::fromModelCurveMinPhase(std::vector<double>(8193, 0.0), Grid, 64, Grid),
                 Zan::FilterDesignError);
    std::vector<double> negative(8193, 1.0);
    // A single bin is enough: the phase is derived from the logarithm of the magnitude, which a
    // negative value does not have, and the transform would spread the fault over all taps.
    negative[10] = -1.0;
    EXPECT_THROW(FirFilter::fromModelCurveMinPhase(negative, Grid, 64, Grid), Zan::FilterDesignError);
    EXPECT_THROW(FirFilter::fromModelCurveMinPhase(std::vector<double>(8193, 1.0), Grid, 16385, Grid),
                 Zan::FilterDesignError);
}

// Runs the designs inside a temporary working directory, so that dumps never land in the tree.
class FirFilterDumpTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    // The flag outlives the test, so it must be off again before other designs run. The old
    // directory is restored while m_dir still exists, as the temporary directory is removed when
    // the fixture is destroyed.
    void TearDown() override
    {
        FirFilter::setDebugFlag(false);
        QDir::setCurrent(m_previous);
    }
    // Sorted by name, so the first entry does not depend on the file system. Reads the temporary
    // directory by its path, not through the working directory.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(FirFilterDumpTest, NothingIsWrittenUnlessSwitchedOn)
{
    // Requires the flag to be off at the start, be it by default or through the TearDown of an
    // earlier test.
    EXPECT_FALSE(FirFilter::debugFlag());
    FirFilter::fromAutoEq(curveWithDip(), Grid, flatTargetConfig(), 256, Grid);
    FirFilter::fromModelCurveMinPhase(std::vector<double>(8193, 1.0), Grid, 256, Grid);
    EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
}

TEST_F(FirFilterDumpTest, SwitchedOnEachStepIsWrittenWithTheDesignNumber)
{
    FirFilter::setDebugFlag(true);
    // The curve has 1025 bins and the filter 8193, so the sizes read back below tell that the
    // files hold the curve's steps and not the finished filter.
    FirFilter::fromAutoEq(std::vector<float>(1025, 1.0f), Zan::SamplingMetaData(48000.0, 1025), flatTargetConfig(),
                          256, Grid);
    const QStringList written = files();
    // One file for each of the ten prefixes below; an extra or a missing step changes the count.
    ASSERT_EQ(written.size(), 10) << written.join(' ').toStdString();
    const QString first = written.first();
    // Takes what stands between the last hyphen and the four characters of ".spk":
    // "00-original-12.spk" gives "12". The number is read and not assumed, because earlier designs
    // may have advanced it.
    const QString number = first.mid(first.lastIndexOf('-') + 1).chopped(4);
    const QStringList prefixes = {"00-original-",        "00a-smoothed-",     "01-clipped-", "02-inverted-",
                                  "03-bandpassfiltered-", "04-with_negative_frequencies-", "05-logarithmized-",
                                  "06-clipped-",          "07-analytic_signal-", "08-exped-"};
    for (const QString &prefix : prefixes)
        EXPECT_TRUE(written.contains(prefix + number + ".spk")) << prefix.toStdString() << number.toStdString();

    Zan::SpkReader original((m_dir.path() + "/00-original-" + number + ".spk").toStdString());
    EXPECT_EQ(original.nChannels(), 1);
    EXPECT_EQ(original.meta().nSamples(), 1025u);
    EXPECT_EQ(original.meta().sampleRate(), 48000.0);
    const auto values = original.readNextChannel();
    EXPECT_EQ(values[3], std::complex<float>(1.0f, 0.0f));
    Zan::SpkReader full((m_dir.path() + "/04-with_negative_frequencies-" + number + ".spk").toStdString());
    // Adding the negative frequencies to 1025 bins gives 2 * 1025 - 2 = 2048 values, the full
    // circle of the transform.
    EXPECT_EQ(full.meta().nSamples(), 2048u);

    // The next design takes the next number.
    FirFilter::fromModelCurveMinPhase(std::vector<double>(1025, 1.0), Zan::SamplingMetaData(48000.0, 1025), 256, Grid);
    // Both kinds of design draw from one counter, and both write the step 08.
    EXPECT_TRUE(files().contains(QStringLiteral("08-exped-%1.spk").arg(number.toInt() + 1)));
}

} // namespace
