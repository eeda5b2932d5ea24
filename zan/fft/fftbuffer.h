#pragma once

#include <QtGlobal>

#include <complex>

struct PFFFT_Setup;

namespace arma {
template <typename eT>
class Col;
}

namespace Zan {

// The real FFT between N = 2n - 2 time samples and the n bins from 0 Hz to half the sample rate.
// Forward unscaled, inverse divided by N. The plan is the size's shared one (pffft_shared_setup), taken
// at the first transform, so that work before it overlaps a plan being made on another thread; both
// scratch arrays are made once and reused, so one object serves one thread at a time even through its
// const calls.
class FftBuffer
{
public:
    // Throws Zan::Exception when N = 2n - 2 is not a size the real transform takes (a positive multiple of
    // 32 whose quarter has no prime factor above 5); measurement files can carry such bin counts.
    explicit FftBuffer(quint64 binCount);
    ~FftBuffer();

    FftBuffer(const FftBuffer &) = delete;
    FftBuffer &operator=(const FftBuffer &) = delete;

    quint64 binCount() const { return m_binCount; }

    // Makes the shared plan of n bins now, on the calling thread, for the buffers that will need it;
    // false where the transform does not take that size.
    static bool preparePlan(quint64 binCount);
    // Whether that plan is made already (false also while another thread makes a plan).
    static bool planReady(quint64 binCount);

    // The n bins of the first N samples of signal. Throws std::logic_error when signal is shorter than N.
    arma::Col<std::complex<float>> rfft(const arma::Col<float> &signal) const;
    // N samples; the imaginary parts of bins 0 and n - 1 are ignored. Throws std::logic_error
    // ("Mat::operator(): index out of bounds") when spectrum holds fewer than n bins.
    arma::Col<float> irfft(const arma::Col<std::complex<float>> &spectrum) const;

private:
    int sampleCount() const { return static_cast<int>(2 * m_binCount - 2); }
    const PFFFT_Setup *setup() const;

    quint64 m_binCount;
    mutable const PFFFT_Setup *m_setup = nullptr; // shared, never destroyed here; taken at the first use
    float *m_work = nullptr;
    float *m_data = nullptr;
};

} // namespace Zan
