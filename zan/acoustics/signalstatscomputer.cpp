#include "zan/acoustics/signalstatscomputer.h"

#include "zan/common/exception.h"
#include "zan/fft/fftbuffer.h"

#include <armadillo>

#include <cmath>
#include <stdexcept>

namespace Zan {

SignalStatsComputer::SignalStatsComputer(int n)
    : m_n(n)
{
    if (n < 1)
        throw Exception(QStringLiteral("Signal statistics need at least one bin, not %1.").arg(n));
    if (n > 1)
        m_fft = std::make_unique<FftBuffer>(static_cast<quint64>(n));
}

SignalStatsComputer::~SignalStatsComputer() = default;

SignalStats SignalStatsComputer::computeStats(const arma::Col<std::complex<float>> &spectrum) const
{
    if (spectrum.n_elem != static_cast<arma::uword>(m_n))
        throw std::runtime_error("computeStats called with erroneous signal size.");
    arma::Col<float> x;
    if (m_fft) {
        // The statistics are defined on the unnormalised inverse transform.
        x = m_fft->irfft(spectrum) * static_cast<float>(2 * m_n - 2);
    }
    SignalStats stats;
    // An empty signal fails here with the library's "max(): object has no elements".
    stats.peak = x.max() / 1.4142135f;
    stats.rms = std::sqrt(arma::mean(arma::square(x)) / 2.0f);
    return stats;
}

} // namespace Zan
