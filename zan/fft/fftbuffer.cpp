/*
 * Converts between real samples and complex bins through PFFFT, whose ordered real spectrum packs
 * the two purely real end bins into its first two floats. rfft() unpacks that layout and irfft()
 * rebuilds it, both in m_data with m_work as scratch. The constructor checks the size, so the
 * later int conversions hold.
 */
#include "zan/fft/fftbuffer.h"

#include "zan/common/exception.h"
#include "zan/fft/pffft.h"

#include <armadillo>

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

namespace Zan {

namespace {

// The matrix library's own text for a read outside a column.
const char *const IndexError = "Mat::operator(): index out of bounds";

bool takesBinCount(quint64 binCount)
{
    // The lower bound stops 2n - 2 from wrapping or being 0, the upper one keeps it within int.
    // The check order matters, as the cast comes last. 17 bins, for example, give N = 32.
    return binCount >= 2 && binCount <= (quint64(INT_MAX) + 2) / 2
        && pffft_size_supported(static_cast<int>(2 * binCount - 2), PFFFT_REAL);
}

} // namespace

FftBuffer::FftBuffer(quint64 binCount) : m_binCount(binCount)
{
    if (!takesBinCount(binCount)) {
        throw Exception(QStringLiteral("No real FFT for %1 bins: the transform does not take that size").arg(binCount));
    }
    const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(sampleCount());
    m_work = static_cast<float *>(pffft_aligned_malloc(bytes));
    m_data = static_cast<float *>(pffft_aligned_malloc(bytes));
    // The destructor does not run when a constructor throws, so whichever array was obtained is
    // released here.
    if (!m_work || !m_data) {
        pffft_aligned_free(m_data);
        pffft_aligned_free(m_work);
        throw std::bad_alloc();
    }
}

FftBuffer::~FftBuffer()
{
    pffft_aligned_free(m_data);
    pffft_aligned_free(m_work);
}

bool FftBuffer::preparePlan(quint64 binCount)
{
    return takesBinCount(binCount) && pffft_shared_setup(static_cast<int>(2 * binCount - 2), PFFFT_REAL);
}

bool FftBuffer::planReady(quint64 binCount)
{
    // Only looks the plan up, unlike preparePlan().
    return takesBinCount(binCount) && pffft_shared_setup_if_made(static_cast<int>(2 * binCount - 2), PFFFT_REAL);
}

const PFFFT_Setup *FftBuffer::setup() const
{
    if (!m_setup) {
        m_setup = pffft_shared_setup(sampleCount(), PFFFT_REAL);
        if (!m_setup) // the size was checked: only the tables' memory can be missing
            throw std::bad_alloc();
    }
    return m_setup;
}

arma::cx_fvec FftBuffer::rfft(const arma::fvec &signal) const
{
    const int n = sampleCount();
    if (signal.n_elem < arma::uword(n))
        throw std::logic_error(IndexError);
    const float *input = signal.memptr();
    // The transform needs 16-byte aligned input; a column over foreign memory may not be.
    if (reinterpret_cast<std::uintptr_t>(input) % 16 != 0) {
        // Transforming m_data onto itself is fine, since input may equal output.
        std::memcpy(m_data, input, sizeof(float) * n);
        input = m_data;
    }
    pffft_transform_ordered(setup(), input, m_data, m_work, PFFFT_FORWARD);

    arma::cx_fvec bins(m_binCount);
    // For N = 32, m_data[0] is bin 0, m_data[1] is bin 16, and floats 2 to 31 are the pairs of
    // bins 1 to 15.
    bins[0] = {m_data[0], 0.0f};
    for (quint64 k = 1; k + 1 < m_binCount; ++k)
        bins[k] = {m_data[2 * k], m_data[2 * k + 1]};
    bins[m_binCount - 1] = {m_data[1], 0.0f};
    return bins;
}

arma::fvec FftBuffer::irfft(const arma::cx_fvec &spectrum) const
{
    if (spectrum.n_elem < m_binCount)
        throw std::logic_error(IndexError);
    m_data[0] = spectrum[0].real();
    m_data[1] = spectrum[m_binCount - 1].real();
    for (quint64 k = 1; k + 1 < m_binCount; ++k) {
        m_data[2 * k] = spectrum[k].real();
        m_data[2 * k + 1] = spectrum[k].imag();
    }
    pffft_transform_ordered(setup(), m_data, m_data, m_work, PFFFT_BACKWARD);

    const int n = sampleCount();
    arma::fvec samples(n);
    // Forward and backward together scale by N: 32 samples of 1 give bin 0 = 32, which comes back
    // as 32 per sample until divided.
    for (int i = 0; i < n; ++i)
        samples[i] = m_data[i] / float(n);
    return samples;
}

} // namespace Zan
