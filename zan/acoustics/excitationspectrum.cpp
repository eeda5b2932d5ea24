/*
 * Keeps one channel's spectrum with its grid, adds up its energy at construction, and answers
 * frequency lookups from the nearest bin without interpolating.
 */
#include "zan/acoustics/excitationspectrum.h"

#include "zan/acoustics/signalstatscomputer.h"
#include "zan/measurement/spkreader.h"

#include <armadillo>

#include <cmath>
#include <stdexcept>

namespace Zan {

ExcitationSpectrum::ExcitationSpectrum(SpkReader &&reader)
    : m_spectrum(reader.readNextChannel())
    , m_grid(reader.meta())
{
    for (const std::complex<float> &x : m_spectrum) {
        const double magnitude = std::abs(x);
        m_energy += magnitude * magnitude;
    }
}

std::complex<double> ExcitationSpectrum::valueAt(double omega) const
{
    // Halves round away from zero: with a step of 2, omega 5 gives 2.5, so bin 3; omega -0.5 gives
    // -0.0, which passes the check below as bin 0.
    const double bin = std::round(omega / m_grid.omegaStep());
    // Compared as doubles so that a huge or NaN omega cannot overflow the index.
    if (!(bin >= 0.0 && bin < static_cast<double>(m_spectrum.size())))
        throw std::out_of_range("vector");
    return m_spectrum[static_cast<std::size_t>(bin)];
}

SignalStats ExcitationSpectrum::computeSignalStats() const
{
    const SignalStatsComputer computer(static_cast<int>(m_spectrum.size()));
    return computer.computeStats(arma::Col<std::complex<float>>(m_spectrum));
}

} // namespace Zan
