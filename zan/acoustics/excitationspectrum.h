#pragma once

#include "zan/acoustics/signalstats.h"
#include "zan/response/samplingmetadata.h"

#include <complex>
#include <vector>

namespace Zan {

class SpkReader;

// The one-sided spectrum of a test signal, read from a .spk file.
class ExcitationSpectrum
{
public:
    // Reads the reader's next channel; the reader's errors pass through.
    explicit ExcitationSpectrum(SpkReader &&reader);

    const std::vector<std::complex<float>> &spectrum() const { return m_spectrum; }
    const SamplingMetaData &meta() const { return m_grid; }
    // Sum of the squared magnitudes of all bins.
    double energy() const { return m_energy; }

    // The bin nearest to omega; std::out_of_range("vector") beyond the spectrum.
    std::complex<double> valueAt(double omega) const;
    SignalStats computeSignalStats() const;

private:
    std::vector<std::complex<float>> m_spectrum;
    SamplingMetaData m_grid = StandardGrid;
    double m_energy = 0.0;
};

} // namespace Zan
