#include "zan/acoustics/signalstatscomputer.h"

#include "zan/fft/pffft.h"
#include "zan/preset/exception.h"

#include <armadillo>

#include <cmath>
#include <stdexcept>

namespace Zan {

SignalStatsComputer::SignalStatsComputer(int n)
    : m_n(n)
{
    if (n < 1)
        throw Exception(QStringLiteral("Signal statistics need at least one bin, not %1.").arg(n));
    const int samples = 2 * n - 2;
    if (samples == 0)
        return;
    m_setup = pffft_new_setup(samples, PFFFT_REAL);
    if (!m_setup)
        throw Exception(QStringLiteral("No real FFT of %1 samples for the signal statistics.").arg(samples));
    const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(samples);
    m_work = static_cast<float *>(pffft_aligned_malloc(bytes));
    m_data = static_cast<float *>(pffft_aligned_malloc(bytes));
    if (!m_work || !m_data) {
        pffft_aligned_free(m_work);
        pffft_aligned_free(m_data);
        pffft_destroy_setup(m_setup);
        throw std::bad_alloc();
    }
}

SignalStatsComputer::~SignalStatsComputer()
{
    pffft_aligned_free(m_work);
    pffft_aligned_free(m_data);
    if (m_setup)
        pffft_destroy_setup(m_setup);
}

SignalStats SignalStatsComputer::computeStats(const arma::Col<std::complex<float>> &spectrum) const
{
    if (spectrum.n_elem != static_cast<arma::uword>(m_n))
        throw std::runtime_error("computeStats called with erroneous signal size.");
    const arma::uword samples = 2 * static_cast<arma::uword>(m_n) - 2;
    arma::Col<float> x(samples);
    if (samples > 0) {
        // Ordered real layout: X0, X(n-1), then real and imaginary parts of the bins between.
        m_data[0] = spectrum[0].real();
        m_data[1] = spectrum[m_n - 1].real();
        for (int k = 1; k < m_n - 1; ++k) {
            m_data[2 * k] = spectrum[k].real();
            m_data[2 * k + 1] = spectrum[k].imag();
        }
        pffft_transform_ordered(m_setup, m_data, m_data, m_work, PFFFT_BACKWARD);
        std::copy(m_data, m_data + samples, x.begin());
    }
    SignalStats stats;
    // An empty signal fails here with the library's "max(): object has no elements".
    stats.peak = x.max() / 1.4142135f;
    stats.rms = std::sqrt(arma::mean(arma::square(x)) / 2.0f);
    return stats;
}

} // namespace Zan
