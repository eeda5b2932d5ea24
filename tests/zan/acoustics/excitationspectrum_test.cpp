/*
 * Checks how spectra read from .spk data are looked up, scaled to a signal voltage and turned into
 * time-domain statistics. Bins pass through an in-memory .spk file into an ExcitationSpectrum. The
 * filter takes that by raw pointer, so each test's unique_ptr keeps ownership while the filter is
 * queried. The voltage is set once per filter and must outlast every change of spectrum. The
 * statistics tests feed bins straight to the computer, and the last test reaches the same numbers
 * through a spectrum.
 */
#include "zan/acoustics/excitationspectrum.h"
#include "zan/acoustics/excitationspectrumfilter.h"
#include "zan/acoustics/signalstatscomputer.h"
#include "zan/common/exception.h"
#include "zan/measurement/spkreader.h"
#include "zan/measurement/spkwriter.h"

#include "support/samebits.h"

#include <armadillo>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

using Spectrum = std::vector<std::complex<float>>;

// A spectrum as the excitation library would read it, through an in-memory .spk file.
std::unique_ptr<Zan::ExcitationSpectrum> makeSpectrum(const Spectrum &bins, double sampleRate = 48000.0)
{
    // The inner block ends the writer's life after commit() and before out->str() copies the bytes
    // for the reader. The number of bins also sets the file's frequency grid.
    auto out = std::make_shared<std::stringstream>();
    {
        Zan::SpkWriter writer(out, Zan::SamplingMetaData(sampleRate, bins.size()), 1);
        writer.write(bins);
        writer.commit();
    }
    return std::make_unique<Zan::ExcitationSpectrum>(
        Zan::SpkReader(std::make_unique<std::istringstream>(out->str())));
}

TEST(ExcitationSpectrumTest, ReadsBinsGridAndEnergy)
{
    const auto s = makeSpectrum({{1.0f, 0.0f}, {0.0f, 2.0f}, {3.0f, 4.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}});
    EXPECT_EQ(s->meta().nSamples(), 5u);
    // Energy is the plain sum of squared magnitudes, here 30.25, with no weighting by the grid
    // step.
    EXPECT_DOUBLE_EQ(s->energy(), 1.0 + 4.0 + 25.0 + 0.25);
    const double step = s->meta().omegaStep();
    EXPECT_EQ(s->valueAt(2.0 * step), std::complex<double>(3.0, 4.0));
    // Lookup takes the nearest bin without interpolating, and a half goes up: 1.4 steps gives bin
    // 1, 1.5 steps gives bin 2. The last of the five bins is 4, so 5 steps is already out of
    // range.
    EXPECT_EQ(s->valueAt(1.4 * step), std::complex<double>(0.0, 2.0));
    EXPECT_EQ(s->valueAt(1.5 * step), std::complex<double>(3.0, 4.0));
    EXPECT_THROW(s->valueAt(5.0 * step), std::out_of_range);
    EXPECT_THROW(s->valueAt(-step), std::out_of_range);
    EXPECT_THROW(s->valueAt(std::nan("")), std::out_of_range);
}

TEST(ExcitationSpectrumFilterTest, WithoutSpectrumAnswersOne)
{
    Zan::ExcitationSpectrumFilter filter(Zan::SamplingMetaData(48000.0, 17));
    EXPECT_EQ(filter.valueAt(123.0), std::complex<double>(1.0, 0.0));
    filter.setSignalVoltage(2.0);
    // The voltage scales a spectrum only; with none set the answer stays one.
    EXPECT_EQ(filter.valueAt(123.0), std::complex<double>(1.0, 0.0));
    // With no spectrum the excitation's grid is a placeholder, unrelated to the filter's own 17
    // samples at 48000.
    EXPECT_EQ(filter.excitationMeta().sampleRate(), -1.0);
    EXPECT_EQ(filter.excitationMeta().nSamples(), 8193u);
}

TEST(ExcitationSpectrumFilterTest, NormalisesToVoltageSquaredEnergy)
{
    const std::size_t n = 17;
    const Zan::SamplingMetaData grid(48000.0, n);
    Zan::ExcitationSpectrumFilter filter(grid);
    filter.setSignalVoltage(2.0);
    const auto flat = makeSpectrum(Spectrum(n, {1.0f, 0.0f}));
    filter.setExcitationSpectrum(flat.get());
    // Seventeen bins of 1 have energy 17, so each is scaled by 2 / sqrt(17), about 0.485, and
    // their squares add up to 4, the voltage squared.
    EXPECT_NEAR(filter.valueAt(3.0 * grid.omegaStep()).real(), 2.0 / std::sqrt(double(n)), 1e-12);
    double energy = 0.0;
    for (const auto &v : filter.getVector())
        energy += std::norm(std::complex<double>(v));
    EXPECT_NEAR(energy, 4.0, 1e-5);
    EXPECT_EQ(filter.excitationMeta().nSamples(), n);

    // A finer spectrum of another level: the voltage survives, the energy on the filter's grid is
    // still about the voltage squared.
    Spectrum fine(4 * (n - 1) + 1, {3.0f, 0.0f});
    const auto finer = makeSpectrum(fine);
    filter.setExcitationSpectrum(finer.get());
    EXPECT_NEAR(filter.scale(), 2.0 * filter.normalisation(), 1e-15);
    // The ratio of bin counts makes up for the filter sampling fewer bins than the energy was
    // summed over: sqrt(65 / (17 * 585)) is about 0.0808, and 17 * 9 * (2 * 0.0808)^2 is again
    // about 4.
    EXPECT_NEAR(filter.normalisation(), std::sqrt(double(fine.size()) / (double(n) * 9.0 * fine.size())), 1e-15);
    energy = 0.0;
    for (const auto &v : filter.getVector())
        energy += std::norm(std::complex<double>(v));
    EXPECT_NEAR(energy, 4.0, 1e-5);

    filter.setExcitationSpectrum(nullptr);
    EXPECT_EQ(filter.valueAt(10.0), std::complex<double>(1.0, 0.0));
    filter.setExcitationSpectrum(flat.get());
    EXPECT_NEAR(filter.scale(), 2.0 / std::sqrt(double(n)), 1e-12);
}

// The whole vector is valueAt's, bit for bit: with and without a spectrum, on the grid, on a finer
// step and beyond the spectrum's last bin, where both refuse.
TEST(ExcitationSpectrumFilterTest, ValuesAtStepsAreValueAtBitForBit)
{
    constexpr float Inf = std::numeric_limits<float>::infinity();
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    const std::size_t n = 17;
    const Zan::SamplingMetaData grid(48000.0, n);
    Zan::ExcitationSpectrumFilter filter(grid);
    filter.setSignalVoltage(1.7);
    // The single calls form k * step just as a step-by-step sampler would, since a rounding
    // difference near a half could pick another bin. Bits are compared because == rejects equal
    // NaNs and takes -0.0 for 0.0.
    const auto sampled = [&filter](double step, std::size_t count) {
        std::vector<std::complex<double>> whole(count), single(count);
        filter.valuesAtSteps(step, count, whole.data());
        for (std::size_t k = 0; k < count; ++k)
            single[k] = filter.valueAt(static_cast<double>(k) * step);
        return sameBits(whole, single);
    };
    EXPECT_TRUE(sampled(grid.omegaStep(), n)) << "no spectrum";
    Spectrum bins(n, {0.3f, -0.2f});
    bins[2] = {-0.0f, 0.0f};
    bins[5] = {Inf, 1.0f};
    bins[7] = {NaN, 0.5f};
    bins[11] = {1e-38f, -3e4f};
    const auto spectrum = makeSpectrum(bins);
    filter.setExcitationSpectrum(spectrum.get());
    EXPECT_TRUE(sampled(grid.omegaStep(), n)) << "on the grid";
    // The last of the 34 steps lies at 33 * 0.37 = 12.21 grid steps, inside the 17 bins, and
    // neighbouring steps often share a bin.
    EXPECT_TRUE(sampled(0.37 * grid.omegaStep(), 2 * n)) << "finer";
    // One value more than the spectrum has bins: the last request falls on index 17, past bin 16.
    std::vector<std::complex<double>> beyond(n + 1);
    EXPECT_THROW(filter.valuesAtSteps(grid.omegaStep(), n + 1, beyond.data()), std::out_of_range);
    EXPECT_THROW(filter.valueAt(static_cast<double>(n) * grid.omegaStep()), std::out_of_range);
}

// A spectrum file of zeros: the excitation is silent, and the voltage survives for the next spectrum.
TEST(ExcitationSpectrumFilterTest, SilentSpectrumKeepsTheVoltage)
{
    const std::size_t n = 17;
    Zan::ExcitationSpectrumFilter filter(Zan::SamplingMetaData(48000.0, n));
    filter.setSignalVoltage(2.0);
    const auto silent = makeSpectrum(Spectrum(n, {0.0f, 0.0f}));
    filter.setExcitationSpectrum(silent.get());
    // Zero energy leaves nothing to normalise by, yet the answer must be zero and not NaN.
    EXPECT_EQ(filter.valueAt(100.0), std::complex<double>(0.0, 0.0));
    const auto flat = makeSpectrum(Spectrum(n, {1.0f, 0.0f}));
    filter.setExcitationSpectrum(flat.get());
    EXPECT_NEAR(filter.scale(), 2.0 / std::sqrt(double(n)), 1e-12);
}

TEST(SignalStatsComputerTest, ConstantSignalFromDcBin)
{
    const int n = 17;
    arma::Col<std::complex<float>> x(n, arma::fill::zeros);
    // A DC bin of 1 is a constant signal of 1, as the inverse transform is unnormalised; both
    // statistics are then divided by sqrt(2).
    x[0] = 1.0f;
    const Zan::SignalStats stats = Zan::SignalStatsComputer(n).computeStats(x);
    EXPECT_NEAR(stats.peak, 1.0 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(stats.rms, 1.0 / std::sqrt(2.0), 1e-6);
}

TEST(SignalStatsComputerTest, CosineAndSignedPeak)
{
    // 33 bins stand for 64 samples, so bin 4 has a period of 16 samples and a sample falls exactly
    // on the crest.
    const int n = 33;
    // Bin 4 with value A gives 2A cos(...) unnormalised; a negative DC bin shifts the whole signal.
    arma::Col<std::complex<float>> x(n, arma::fill::zeros);
    x[4] = std::complex<float>(0.0f, -1.0f); // 2 sin
    Zan::SignalStatsComputer computer(n);
    Zan::SignalStats stats = computer.computeStats(x);
    EXPECT_NEAR(stats.peak, 2.0 / std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(stats.rms, std::sqrt(2.0 / 2.0), 1e-5); // mean of 4 sin^2 is 2
    // The computer is reused, so nothing of the sine may leak into the second result.
    x.zeros();
    x[0] = -3.0f;
    stats = computer.computeStats(x);
    EXPECT_NEAR(stats.peak, -3.0 / std::sqrt(2.0), 1e-5) << "peak is the largest value, not magnitude";
}

TEST(SignalStatsComputerTest, RefusesWrongSizes)
{
    Zan::SignalStatsComputer computer(17);
    // Caught by hand because EXPECT_THROW would check the type but not the message; FAIL() is
    // reached if nothing is thrown.
    try {
        computer.computeStats(arma::Col<std::complex<float>>(16, arma::fill::zeros));
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "computeStats called with erroneous signal size.");
    }
    EXPECT_THROW(Zan::SignalStatsComputer(4), Zan::Exception); // 6 samples: no real FFT of that size
    // One bin stands for 2 * (1 - 1) = 0 samples, which have neither a largest value nor a mean.
    EXPECT_THROW(Zan::SignalStatsComputer(1).computeStats(arma::Col<std::complex<float>>(1, arma::fill::ones)),
                 std::logic_error);
}

TEST(ExcitationSpectrumTest, SignalStatsOfItsSpectrum)
{
    Spectrum bins(17, {0.0f, 0.0f});
    bins[0] = 1.0f;
    const Zan::SignalStats stats = makeSpectrum(bins)->computeSignalStats();
    EXPECT_NEAR(stats.peak, 1.0 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(stats.rms, 1.0 / std::sqrt(2.0), 1e-6);
}

} // namespace
