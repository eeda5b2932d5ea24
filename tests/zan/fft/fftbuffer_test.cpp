/*
 * Checks the real FFT wrapper, which is built for a number of bins n and works on N = 2n - 2 real
 * samples. rfft turns N samples into n complex bins, and irfft turns them back with the scaling
 * undone. The results are held against known spectra, a direct DFT and the round trip, and the
 * remaining tests cover refused sizes and inputs that are too long, too short or unaligned.
 */
#include "zan/common/exception.h"
#include "zan/fft/fftbuffer.h"

#include <armadillo>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <vector>

namespace {

// Reseeding on each call makes a signal depend on n and seed alone, not on the order of the tests.
// randu gives 0 to 1, which is stretched to -1 to 1.
arma::fvec randomSignal(arma::uword n, unsigned seed)
{
    arma::arma_rng::set_seed(seed);
    return arma::randu<arma::fvec>(n) * 2.0f - 1.0f;
}

} // namespace

TEST(FftBuffer, refusesBinCountsWithoutTransform)
{
    // N = 2n - 2: 0 -> -2, 1 -> 0, 2 -> 2, 25 -> 48, 113 -> 224 (factor 7), 16 -> 30
    for (const quint64 n : {quint64(0), quint64(1), quint64(2), quint64(16), quint64(25), quint64(113),
                            quint64(1) << 40}) {
        EXPECT_THROW(Zan::FftBuffer buffer(n), Zan::Exception) << n;
        EXPECT_FALSE(Zan::FftBuffer::preparePlan(n)) << n;
        EXPECT_FALSE(Zan::FftBuffer::planReady(n)) << n;
    }
    // These give N = 32, 96 and 16384, sizes that have a transform.
    for (const quint64 n : {quint64(17), quint64(49), quint64(8193)}) {
        EXPECT_EQ(Zan::FftBuffer(n).binCount(), n);
        EXPECT_TRUE(Zan::FftBuffer::preparePlan(n)) << n;
        EXPECT_TRUE(Zan::FftBuffer::planReady(n)) << n;
    }
}

TEST(FftBuffer, impulseAndOnesAtTheUsualGrid)
{
    const quint64 bins = 8193;
    const int n = 16384;
    Zan::FftBuffer buffer(bins);

    arma::fvec impulse(n, arma::fill::zeros);
    impulse[0] = 1.0f;
    const arma::cx_fvec flat = buffer.rfft(impulse);
    ASSERT_EQ(flat.n_elem, bins);
    for (arma::uword k = 0; k < bins; ++k) {
        ASSERT_NEAR(flat[k].real(), 1.0f, 1e-6) << k;
        ASSERT_NEAR(flat[k].imag(), 0.0f, 1e-6) << k;
    }

    // A constant signal adds up to N in bin 0 and cancels in the others, where only rounding is
    // left.
    const arma::cx_fvec dc = buffer.rfft(arma::fvec(n, arma::fill::ones));
    EXPECT_FLOAT_EQ(dc[0].real(), float(n));
    EXPECT_EQ(dc[0].imag(), 0.0f);
    for (arma::uword k = 1; k < bins; ++k)
        ASSERT_LT(std::abs(dc[k]), 1e-2) << k;
}

// Bin k = sum of x(t) e^(-2 pi i k t / N), including the real bins at both ends.
TEST(FftBuffer, binsMatchDirectDft)
{
    const quint64 bins = 49;
    const int n = 96;
    Zan::FftBuffer buffer(bins);
    const arma::fvec x = randomSignal(n, 4);
    const arma::cx_fvec got = buffer.rfft(x);
    for (quint64 k = 0; k < bins; ++k) {
        // The sum runs in double, so its own error stays far below the 1e-4 bound. Reducing k * t
        // modulo N keeps the angle within one turn: k = 48, t = 95 gives 4560 % 96 = 48, half a
        // turn, a factor of -1.
        std::complex<double> sum = 0.0;
        for (int t = 0; t < n; ++t)
            sum += double(x[t]) * std::polar(1.0, -2.0 * M_PI * double((k * t) % n) / n);
        EXPECT_NEAR(got[k].real(), sum.real(), 1e-4) << k;
        EXPECT_NEAR(got[k].imag(), sum.imag(), 1e-4) << k;
    }
    // At the last bin, k = N / 2, the factors are just 1 and -1, so a real signal leaves no
    // imaginary part, not even a rounding error.
    EXPECT_EQ(got[bins - 1].imag(), 0.0f);
}

TEST(FftBuffer, inverseRestoresTheSignal)
{
    for (const quint64 bins : {quint64(17), quint64(241), quint64(8193)}) {
        Zan::FftBuffer buffer(bins);
        const arma::fvec x = randomSignal(2 * bins - 2, unsigned(bins));
        const arma::fvec back = buffer.irfft(buffer.rfft(x));
        ASSERT_EQ(back.n_elem, x.n_elem);
        EXPECT_LT(arma::abs(back - x).max(), 1e-6f) << bins;
        // The buffer keeps nothing from one call to the next.
        EXPECT_TRUE(arma::approx_equal(buffer.irfft(buffer.rfft(x)), back, "absdiff", 0.0f));
    }
}

TEST(FftBuffer, inverseIgnoresImaginaryPartsOfTheRealBins)
{
    const quint64 bins = 33;
    Zan::FftBuffer buffer(bins);
    arma::cx_fvec spectrum = buffer.rfft(randomSignal(64, 8));
    const arma::fvec plain = buffer.irfft(spectrum);
    // Bins 0 and 32 are real for any real signal of 64 samples, so values planted in their
    // imaginary parts must not change a single output bit.
    spectrum[0].imag(5.0f);
    spectrum[bins - 1].imag(-3.0f);
    EXPECT_TRUE(arma::approx_equal(buffer.irfft(spectrum), plain, "absdiff", 0.0f));
}

TEST(FftBuffer, usesOnlyTheFirstNSamples)
{
    Zan::FftBuffer buffer(17);
    const arma::fvec x = randomSignal(32, 9);
    // The 18 samples after the first 32 stay random, so reading any of them would change the
    // spectrum.
    arma::fvec longer = randomSignal(50, 10);
    longer.head(32) = x;
    EXPECT_TRUE(arma::approx_equal(buffer.rfft(longer), buffer.rfft(x), "absdiff", 0.0f));
}

// A column over foreign memory need not start on a 16-byte boundary; the result must not depend on it.
TEST(FftBuffer, acceptsUnalignedSignal)
{
    Zan::FftBuffer buffer(17);
    const arma::fvec x = randomSignal(32, 11);
    std::vector<float> storage(40);
    // One float past the start moves the data 4 bytes off the vector's own alignment.
    float *start = storage.data() + 1;
    std::copy(x.begin(), x.end(), start);
    // The false makes the column use the foreign memory in place; a copy would get fresh storage
    // and lose the offset under test.
    const arma::fvec view(start, 32, false, true);
    EXPECT_TRUE(arma::approx_equal(buffer.rfft(view), buffer.rfft(x), "absdiff", 0.0f));
}

TEST(FftBuffer, shortInputsRaiseIndexErrors)
{
    Zan::FftBuffer buffer(17);
    try {
        buffer.irfft(arma::cx_fvec());
        FAIL() << "no error for an empty spectrum";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "Mat::operator(): index out of bounds");
    }
    // One short of what is needed: 16 bins instead of 17, and below 31 samples instead of 32.
    EXPECT_THROW(buffer.irfft(arma::cx_fvec(16, arma::fill::zeros)), std::logic_error);
    EXPECT_THROW(buffer.rfft(arma::fvec(31, arma::fill::zeros)), std::logic_error);
}
