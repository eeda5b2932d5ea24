#pragma once

#include "zan/acoustics/signalstats.h"

#include <complex>
#include <memory>

namespace arma {
template <typename eT>
class Col;
}

namespace Zan {

class FftBuffer;

// Peak and RMS of the time signal of a one-sided spectrum of n bins (2n - 2 samples). Owns its FFT
// setup and buffers, so it serves one call at a time.
class SignalStatsComputer
{
public:
    // Throws Zan::Exception when 2n - 2 is not a size the real FFT takes (n = 1 is accepted: its time
    // signal is empty).
    explicit SignalStatsComputer(int n);
    ~SignalStatsComputer();

    SignalStatsComputer(const SignalStatsComputer &) = delete;
    SignalStatsComputer &operator=(const SignalStatsComputer &) = delete;

    // Throws std::runtime_error when the spectrum does not hold exactly n bins.
    SignalStats computeStats(const arma::Col<std::complex<float>> &spectrum) const;

private:
    int m_n;
    std::unique_ptr<FftBuffer> m_fft; // null for n = 1
};

} // namespace Zan
