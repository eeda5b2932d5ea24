// Curve and window functions; tests/data/filters/make_windows.py made the reference windows and
// analytic signals with scipy.signal.
#include "zan/filters/armautils.h"
#include "zan/response/samplingmetadata.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QList>

#include <cmath>
#include <map>
#include <stdexcept>

namespace {

constexpr double Pi = 3.14159265358979323846;
using cxd = std::complex<double>;
using cxf = std::complex<float>;

// The numeric rows of a CSV fixture below its header.
std::vector<std::vector<double>> readCsv(const QString &name, std::size_t columns)
{
    std::vector<std::vector<double>> rows;
    const QList<QByteArray> lines = TestData::read(name).split('\n');
    for (int l = 1; l < lines.size(); ++l) {
        if (lines[l].trimmed().isEmpty())
            continue;
        const QList<QByteArray> fields = lines[l].split(',');
        EXPECT_EQ(static_cast<std::size_t>(fields.size()), columns) << name.toStdString() << " line " << l + 1;
        std::vector<double> row;
        for (const QByteArray &f : fields)
            row.push_back(f.toDouble());
        rows.push_back(row);
    }
    return rows;
}

// Mean of x[lo..hi] for the smoothing ranges, bin by bin.
template <typename T>
arma::Col<T> smoothedByDefinition(const arma::Col<T> &x, double k)
{
    const double c = std::pow(2.0, 1.0 / k);
    arma::Col<T> out(x.n_elem);
    for (arma::uword i = 0; i < x.n_elem; ++i) {
        const long lo = std::lround(i / c);
        const long hi = std::min<long>(static_cast<long>(x.n_elem) - 1, std::lround(i * c));
        double sum = 0.0;
        for (long j = lo; j <= hi; ++j)
            sum += x[static_cast<arma::uword>(j)];
        out[i] = static_cast<T>(sum / static_cast<double>(hi - lo + 1));
    }
    return out;
}

template <typename T>
void expectSmoothing(double tolerance)
{
    arma::Col<T> x(300);
    for (arma::uword i = 0; i < x.n_elem; ++i)
        x[i] = static_cast<T>(std::sin(0.37 * i) + 0.01 * i);
    for (const double k : {1.0, 3.0, 6.0, 24.0}) {
        const arma::Col<T> expected = smoothedByDefinition(x, k);
        // The bin width only scales the frequencies and cancels.
        for (const double binWidth : {2.9296875, 1.0, 187.5}) {
            const arma::Col<T> smoothed = Zan::logSmooth(x, binWidth, k);
            ASSERT_EQ(smoothed.n_elem, x.n_elem);
            EXPECT_EQ(smoothed[0], x[0]);
            for (arma::uword i = 0; i < x.n_elem; ++i)
                ASSERT_NEAR(smoothed[i], expected[i], tolerance) << "k " << k << " bin " << i;
        }
    }
}

TEST(ArmaUtilsTest, LogSmoothAveragesOverOctaveFractions)
{
    expectSmoothing<double>(1e-12);
    expectSmoothing<float>(1e-4);

    // k = 1: bin 5 averages bins 3 (round(2.5) away from zero) to 10.
    const arma::vec ramp = arma::regspace(0.0, 19.0);
    EXPECT_DOUBLE_EQ(Zan::logSmooth(ramp, 10.0, 1.0)[5], 6.5);
    // The upper end is limited to the last bin: bin 15 averages 8 to 19.
    EXPECT_DOUBLE_EQ(Zan::logSmooth(ramp, 10.0, 1.0)[15], 13.5);
    const arma::vec flat(50, arma::fill::value(3.25));
    EXPECT_TRUE(arma::approx_equal(Zan::logSmooth(flat, 5.0, 3.0), flat, "absdiff", 1e-12));
    EXPECT_EQ(Zan::logSmooth(arma::vec(), 1.0, 3.0).n_elem, 0u);
    EXPECT_EQ(Zan::logSmooth(arma::fvec(), 1.0, 3.0).n_elem, 0u);
}

TEST(ArmaUtilsTest, LogSmoothRefusesRangesThatDoNotExist)
{
    const arma::vec x(16, arma::fill::ones);
    EXPECT_THROW(Zan::logSmooth(x, 1.0, 0.0), std::invalid_argument);
    EXPECT_THROW(Zan::logSmooth(x, 1.0, -2.0), std::invalid_argument);
    EXPECT_THROW(Zan::logSmooth(x, 1.0, std::nan("")), std::invalid_argument);
    EXPECT_THROW(Zan::logSmooth(x, 0.0, 3.0), std::invalid_argument);
}

TEST(ArmaUtilsTest, CompleteFrequencyVector)
{
    const cxd a(1, 2), b(3, -4), c(5, 6);
    const arma::cx_vec full = Zan::completeFrequencyVector(arma::cx_vec{a, b, c});
    ASSERT_EQ(full.n_elem, 4u);
    EXPECT_EQ(full[0], a);
    EXPECT_EQ(full[1], b);
    EXPECT_EQ(full[2], std::conj(c));
    EXPECT_EQ(full[3], std::conj(b));

    const arma::cx_fvec fullF = Zan::completeFrequencyVector(arma::cx_fvec{cxf(1, 2), cxf(3, -4), cxf(5, 6)});
    ASSERT_EQ(fullF.n_elem, 4u);
    EXPECT_EQ(fullF[3], cxf(3, 4));

    const arma::vec real = Zan::completeFrequencyVector(arma::vec{1.0, 2.0, 3.0, 4.0});
    EXPECT_TRUE(arma::approx_equal(real, arma::vec{1, 2, 3, 4, 3, 2}, "absdiff", 0.0));

    EXPECT_EQ(Zan::completeFrequencyVector(arma::cx_vec{a}).n_elem, 0u);
    EXPECT_EQ(Zan::completeFrequencyVector(arma::cx_vec()).n_elem, 0u);

    // The half spectrum of a real signal completes to its whole spectrum.
    const arma::vec x{0.5, -1.0, 2.0, 0.25, 3.0, -0.75, 1.5, 0.0};
    const arma::cx_vec spectrum = arma::fft(x);
    const arma::cx_vec completed = Zan::completeFrequencyVector(arma::cx_vec(spectrum.head(5)));
    EXPECT_LT(arma::abs(completed - spectrum).max(), 1e-12);
}

TEST(ArmaUtilsTest, Distributions)
{
    EXPECT_DOUBLE_EQ(Zan::centreOfDistribution(arma::vec{0.0, 1.0, 0.0, 3.0}), 2.5);
    EXPECT_FLOAT_EQ(Zan::centreOfDistribution(arma::fvec{0.0f, 1.0f, 0.0f, 3.0f}), 2.5f);
    EXPECT_THROW(Zan::centreOfDistribution(arma::vec()), std::logic_error);

    // Threshold 10 dB below the peak of 10 is 1.0 exactly; the first value above it is the peak.
    EXPECT_EQ(Zan::startOfDistribution(arma::vec{0.0, 1.0, 10.0, 1.0}, 10.0), 2);
    EXPECT_EQ(Zan::startOfDistribution(arma::fvec{0.0f, 1.0f, 10.0f, 1.0f}, 10.0), 2);
    EXPECT_EQ(Zan::startOfDistribution(arma::vec{0.0, 1.5, 10.0, 1.0}, 10.0), 1);
    EXPECT_EQ(Zan::startOfDistribution(arma::vec{0.0, 0.0, 0.0}, 20.0), 3);
    try {
        Zan::startOfDistribution(arma::fvec(), 20.0);
        ADD_FAILURE() << "no error for an empty column";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "Mat::max(): object has no elements");
    }
}

// The half spectrum (n bins) of an impulse with the given taps.
arma::cx_vec halfSpectrumOf(const std::map<int, double> &taps, arma::uword n)
{
    arma::vec h(2 * n - 2, arma::fill::zeros);
    for (const auto &[i, v] : taps)
        h[static_cast<arma::uword>(i)] = v;
    const arma::cx_vec full = arma::fft(h);
    return full.head(n);
}

TEST(ArmaUtilsTest, ImpulseCentreAndStart)
{
    const arma::cx_vec single = halfSpectrumOf({{37, 1.0}}, 65);
    EXPECT_NEAR(Zan::curveOffset_samples(single), 37.0, 1e-9);
    EXPECT_EQ(Zan::curveImpulseStart_samples(single, 20.0), 37.0);
    const arma::cx_fvec singleF = arma::conv_to<arma::cx_fvec>::from(single);
    EXPECT_NEAR(Zan::curveOffset_samples(singleF), 37.0, 1e-3);
    EXPECT_EQ(Zan::curveImpulseStart_samples(singleF, 20.0), 37.0);

    // Energies 1 and 0.25: centre (3 + 7 / 4) / 1.25.
    EXPECT_NEAR(Zan::curveOffset_samples(halfSpectrumOf({{3, 1.0}, {7, -0.5}}, 9)), 3.8, 1e-9);

    // A pre-echo 26 dB below the main tap counts only with a level beyond 26 dB.
    const arma::cx_vec echo = halfSpectrumOf({{2, 0.05}, {5, 1.0}}, 9);
    EXPECT_EQ(Zan::curveImpulseStart_samples(echo, 20.0), 5.0);
    EXPECT_EQ(Zan::curveImpulseStart_samples(echo, 30.0), 2.0);

    // Silence: no sample above the threshold.
    EXPECT_EQ(Zan::curveImpulseStart_samples(arma::cx_vec(9, arma::fill::zeros), 20.0), 16.0);
    EXPECT_THROW(Zan::curveImpulseStart_samples(arma::cx_vec(1, arma::fill::ones), 20.0), std::logic_error);
    EXPECT_THROW(Zan::curveImpulseStart_samples(arma::cx_fvec(), 20.0), std::logic_error);
    EXPECT_THROW(Zan::curveOffset_samples(arma::cx_vec()), std::logic_error);
}

TEST(ArmaUtilsTest, WindowsMatchReference)
{
    const auto rows = readCsv(QStringLiteral("filters/windows.csv"), 8);
    ASSERT_GT(rows.size(), 700u);
    std::map<int, arma::fvec> windows;
    for (const auto &r : rows) {
        const int c = static_cast<int>(r[0]);
        if (!windows.count(c))
            windows[c] = Zan::taperedWindow(static_cast<int>(r[1]), static_cast<Zan::WindowType>(int(r[2])),
                                            static_cast<float>(r[3]), static_cast<Zan::WindowType>(int(r[4])),
                                            static_cast<float>(r[5]));
        const arma::fvec &w = windows[c];
        ASSERT_EQ(w.n_elem, static_cast<arma::uword>(r[1]));
        EXPECT_NEAR(w[static_cast<arma::uword>(r[6])], r[7], 2e-6)
            << "case " << c << " N " << r[1] << " types " << r[2] << "/" << r[4] << " ratios " << r[3] << "/" << r[5]
            << " index " << r[6];
    }

    const auto oneSided = readCsv(QStringLiteral("filters/one_sided_tukey.csv"), 4);
    ASSERT_GT(oneSided.size(), 100u);
    for (const auto &r : oneSided) {
        const arma::fvec w = Zan::oneSidedTukey(static_cast<int>(r[0]), static_cast<float>(r[1]));
        ASSERT_EQ(w.n_elem, static_cast<arma::uword>(r[0]));
        EXPECT_NEAR(w[static_cast<arma::uword>(r[2])], r[3], 2e-6) << "N " << r[0] << " ratio " << r[1];
    }
}

TEST(ArmaUtilsTest, WindowEdgeCases)
{
    const arma::fvec five = Zan::taperedWindow(5, Zan::WindowTukey, 1.0f, Zan::WindowTukey, 1.0f);
    EXPECT_TRUE(arma::approx_equal(five, arma::fvec{0.0f, 0.5f, 1.0f, 0.5f, 0.0f}, "absdiff", 1e-6f));
    EXPECT_TRUE(arma::approx_equal(Zan::tukey(5, 1.0f), five, "absdiff", 0.0f));

    // A ratio of 0 still tapers one sample at each end.
    const arma::fvec zero = Zan::tukey(8, 0.0f);
    EXPECT_NEAR(zero[0], 0.0f, 1e-6f);
    EXPECT_NEAR(zero[7], 0.0f, 1e-6f);
    EXPECT_TRUE(arma::all(zero.subvec(1, 6) == 1.0f));

    const arma::fvec oneSided = Zan::oneSidedTukey(4, 0.5f);
    EXPECT_FLOAT_EQ(oneSided[0], 1.0f);
    EXPECT_NEAR(oneSided[3], 0.0f, 1e-6f);
    EXPECT_THROW(Zan::oneSidedTukey(0, 0.5f), std::logic_error);

    // Unknown types leave their side flat.
    const auto other = static_cast<Zan::WindowType>(2);
    EXPECT_TRUE(arma::all(Zan::taperedWindow(16, other, 0.5f, other, 0.5f) == 1.0f));
    const arma::fvec leftOnly = Zan::taperedWindow(16, Zan::WindowTukey, 0.5f, other, 0.5f);
    EXPECT_EQ(leftOnly[15], 1.0f);
    EXPECT_NEAR(leftOnly[0], 0.0f, 1e-6f);

    EXPECT_TRUE(Zan::asymTukey(32, 0.2f, 0.7f).is_finite());
    EXPECT_EQ(Zan::taperedWindow(0, Zan::WindowTukey, 0.5f, Zan::WindowTukey, 0.5f).n_elem, 0u);
    EXPECT_EQ(Zan::taperedWindow(-3, Zan::WindowTukey, 0.5f, Zan::WindowTukey, 0.5f).n_elem, 0u);
    // One sample is its own first and last sample, never NaN.
    for (const auto type : {Zan::WindowTukey, Zan::WindowPlanck}) {
        const arma::fvec one = Zan::taperedWindow(1, type, 0.5f, type, 0.5f);
        ASSERT_EQ(one.n_elem, 1u);
        EXPECT_NEAR(one[0], 0.0f, 1e-6f);
    }
    // Ratios beyond 2 or NaN stay inside the window (the sanitizers watch the writes).
    for (const float ratio : {2.5f, 7.0f, std::nanf("")}) {
        for (const auto type : {Zan::WindowTukey, Zan::WindowPlanck}) {
            const arma::fvec w = Zan::taperedWindow(12, type, ratio, type, ratio);
            ASSERT_EQ(w.n_elem, 12u);
        }
    }
}

TEST(ArmaUtilsTest, PlanckTaperReachesOneAndEndsAtZero)
{
    // Where the right taper starts exactly at the flat top (v = 1) the value is 1, not 0.
    const arma::fvec five = Zan::taperedWindow(5, Zan::WindowPlanck, 1.0f, Zan::WindowPlanck, 1.0f);
    EXPECT_TRUE(arma::approx_equal(five, arma::fvec{0.0f, 0.5f, 1.0f, 0.5f, 0.0f}, "absdiff", 1e-6f)) << five.t();
    const arma::fvec nine = Zan::taperedWindow(9, Zan::WindowPlanck, 0.5f, Zan::WindowPlanck, 0.5f);
    EXPECT_TRUE(arma::all(nine.subvec(2, 6) == 1.0f)) << nine.t();

    // Over many lengths and ratios: 0 at both ends, rising to the middle and falling after it.
    for (const int n : {3, 7, 16, 33, 100, 257}) {
        for (float ratio = 0.02f; ratio <= 1.0f; ratio += 0.02f) {
            const arma::fvec w = Zan::taperedWindow(n, Zan::WindowPlanck, ratio, Zan::WindowPlanck, ratio);
            SCOPED_TRACE(testing::Message() << "N " << n << " ratio " << ratio);
            ASSERT_EQ(w[0], 0.0f);
            ASSERT_EQ(w[static_cast<arma::uword>(n - 1)], 0.0f);
            if (ratio < 0.9f) { // then the middle lies on the flat top
                ASSERT_EQ(w[static_cast<arma::uword>(n / 2)], 1.0f);
            }
            for (int i = 1; i <= n / 2; ++i)
                ASSERT_GE(w[static_cast<arma::uword>(i)], w[static_cast<arma::uword>(i - 1)]) << i;
            for (int i = n / 2 + 1; i < n; ++i)
                ASSERT_LE(w[static_cast<arma::uword>(i)], w[static_cast<arma::uword>(i - 1)]) << i;
        }
    }
}

TEST(ArmaUtilsTest, AnalyticSignalMatchesScipyHilbert)
{
    const auto rows = readCsv(QStringLiteral("filters/analytic.csv"), 6);
    std::map<int, std::vector<std::vector<double>>> cases;
    for (const auto &r : rows)
        cases[static_cast<int>(r[0])].push_back(r);
    ASSERT_EQ(cases.size(), 4u);
    for (const auto &[c, samples] : cases) {
        arma::vec x(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            x[i] = samples[i][3];
        const arma::cx_vec a = Zan::analyticSignal(x);
        ASSERT_EQ(a.n_elem, x.n_elem);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            EXPECT_NEAR(a[i].real(), samples[i][4], 1e-12) << "case " << c << " sample " << i;
            EXPECT_NEAR(a[i].imag(), samples[i][5], 1e-12) << "case " << c << " sample " << i;
        }
    }
}

TEST(ArmaUtilsTest, DbAmpl)
{
    const arma::vec db = Zan::dBAmpl(arma::vec{0.0, 1e-5, 1e-4, 1.0, 10.0, -3.0});
    EXPECT_TRUE(arma::approx_equal(db, arma::vec{-80, -80, -80, 0, 20, -80}, "absdiff", 1e-12)) << db.t();
}

arma::cx_vec delayResponse(const Zan::SamplingMetaData &grid, double tau, double phase = 0.0)
{
    arma::cx_vec h(grid.nSamples());
    for (arma::uword i = 0; i < h.n_elem; ++i)
        h[i] = std::polar(1.0, phase - grid.omegaStep() * i * tau);
    return h;
}

TEST(ArmaUtilsTest, GroupDelayOfAPureDelay)
{
    const Zan::SamplingMetaData grids[] = {Zan::StandardGrid, {44100.0, 1025}, {96000.0, 17}};
    for (const auto &grid : grids) {
        // Phase steps from small to beyond pi/2 (wrapped once per bin).
        for (const double step : {0.01, 1.0, 2.9, -2.9}) {
            const double tau = step / grid.omegaStep();
            const arma::vec g = Zan::groupDelay(delayResponse(grid, tau), grid);
            ASSERT_EQ(g.n_elem, grid.nSamples());
            for (arma::uword i = 1; i < g.n_elem; ++i)
                ASSERT_NEAR(g[i], tau, 1e-9 * std::abs(tau)) << grid.toString() << " step " << step << " bin " << i;
        }
        const arma::vec g = Zan::groupDelay(delayResponse(grid, 0.0, 0.5), grid);
        EXPECT_DOUBLE_EQ(g[0], -0.5 / grid.omegaStep());
    }
    EXPECT_EQ(Zan::groupDelay(arma::cx_vec(), Zan::StandardGrid).n_elem, 0u);
}

TEST(ArmaUtilsTest, TransitionIndex)
{
    const Zan::SamplingMetaData grid(48000.0, 1001);
    const double step = grid.omegaStep();
    // A delay of 2 ms up to bin 10, then a constant phase.
    arma::vec phi(1001);
    for (arma::uword i = 0; i < phi.n_elem; ++i)
        phi[i] = -step * std::min<double>(i, 10) * 2e-3;
    phi = arma::arg(arma::exp(cxd(0, 1) * phi)); // wrapped, as atan2 gives it
    EXPECT_EQ(Zan::findTransitionIndex(phi, grid, 1e-3, 10), 10);
    EXPECT_EQ(Zan::findTransitionIndex(phi, grid, 3e-3, 10), 0);

    // A wrapped delay throughout: every bin below n - 1 - skip exceeds the threshold.
    const arma::vec wrapped = arma::arg(delayResponse(grid, 1.2 / step));
    EXPECT_EQ(Zan::findTransitionIndex(wrapped, grid, 1.0 / step, 10), 990);
    EXPECT_EQ(Zan::findTransitionIndex(wrapped, grid, 1.0 / step, 0), 1000);
    EXPECT_EQ(Zan::findTransitionIndex(wrapped, grid, 1.0 / step, 5000), 0);
    EXPECT_EQ(Zan::findTransitionIndex(wrapped, grid, 1.0 / step, -5), 1000);
    EXPECT_EQ(Zan::findTransitionIndex(arma::vec(), grid, 0.0, 0), 0);
}

TEST(ArmaUtilsTest, MixedPhaseFromMinimal)
{
    const Zan::SamplingMetaData grid(48000.0, 1001);
    const double step = grid.omegaStep();
    const double x = 1e-3;

    // Group delay below x everywhere: a pure delay of x with the input magnitudes.
    arma::cx_vec h(1001);
    for (arma::uword i = 0; i < h.n_elem; ++i)
        h[i] = std::polar(1.0 + 0.001 * i, -step * i * 0.2e-3);
    arma::cx_vec out = Zan::mixedPhaseFilterFromMinimal(h, grid, x);
    ASSERT_EQ(out.n_elem, h.n_elem);
    for (arma::uword i = 0; i < h.n_elem; ++i)
        ASSERT_LT(std::abs(out[i] - std::polar(std::abs(h[i]), -step * i * x)), 1e-12) << i;

    // Delay 2 ms up to bin 10: the low bins keep their phase, shifted to meet the delay line at bin 10.
    for (arma::uword i = 0; i < h.n_elem; ++i)
        h[i] = std::polar(0.5, -step * std::min<double>(i, 10) * 2e-3);
    out = Zan::mixedPhaseFilterFromMinimal(h, grid, x);
    const double phi10 = std::arg(h[10]);
    for (arma::uword i = 0; i < h.n_elem; ++i) {
        const double expected = i < 10 ? std::arg(h[i]) - (10 * step * x + phi10) : -step * i * x;
        ASSERT_LT(std::abs(out[i] - std::polar(0.5, expected)), 1e-12) << i;
    }
    // Continuous at the joint: the step into bin 10 is that of the minimum phase.
    EXPECT_NEAR(std::arg(out[10] / out[9]), std::arg(h[10] / h[9]), 1e-12);
    EXPECT_EQ(Zan::mixedPhaseFilterFromMinimal(arma::cx_vec(), grid, x).n_elem, 0u);
}

TEST(ArmaUtilsTest, Resample)
{
    const std::vector<cxf> source{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, -1}};
    const Zan::SamplingMetaData sourceGrid(48000.0, 5);

    // Twice as fine and reaching higher: each value about twice, nothing above the source's top bin.
    const arma::cx_vec fine = Zan::resample(source, sourceGrid, Zan::SamplingMetaData(96000.0, 17));
    const std::vector<cxd> expectedFine{{1, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 0}, {4, 0}, {4, 0}, {5, -1}, {5, -1}};
    ASSERT_EQ(fine.n_elem, 17u);
    for (std::size_t i = 0; i < 17; ++i)
        EXPECT_EQ(fine[i], i < expectedFine.size() ? expectedFine[i] : cxd(0, 0)) << i;

    // Twice as coarse: every other value.
    const arma::cx_vec coarse = Zan::resample(source, sourceGrid, Zan::SamplingMetaData(48000.0, 3));
    ASSERT_EQ(coarse.n_elem, 3u);
    EXPECT_EQ(coarse[0], cxd(1, 0));
    EXPECT_EQ(coarse[1], cxd(3, 0));
    EXPECT_EQ(coarse[2], cxd(5, -1));

    // An unset source grid (rate -1) or an empty source gives zeros, never a read outside the source.
    const arma::cx_vec unset = Zan::resample(source, Zan::SamplingMetaData(), Zan::SamplingMetaData(48000.0, 9));
    EXPECT_EQ(unset[0], cxd(1, 0));
    EXPECT_TRUE(arma::all(unset.tail(8) == cxd(0, 0)));
    EXPECT_TRUE(arma::all(Zan::resample({}, sourceGrid, sourceGrid) == cxd(0, 0)));
}

} // namespace
