#pragma once

#include <cstdint>
#include <string>

namespace Zan {

struct DelayTime;

// The grid the program computes most responses on: 48 kHz, 8193 bins (a 16384-point transform).
// Preset filters use the same bin count at the preset's own rate.
constexpr double StandardGridSampleRateHz = 48000.0;
constexpr std::uint64_t StandardGridBins = 8193;

// A half-spectrum grid: n bins from 0 Hz to half the sample rate, both ends included, and the time
// offset of the spectrum in milliseconds. Passed by value with every sampled spectrum.
class SamplingMetaData
{
public:
    // The "not set yet" grid: f = -1, n = StandardGridBins.
    SamplingMetaData();
    // A grid of fewer than two bins has no step; its step is then meaningless but never traps.
    constexpr SamplingMetaData(double sampleRate, std::uint64_t nSamples, double offsetMs = 0.0)
        : m_sampleRate(sampleRate)
        , m_nSamples(nSamples)
        , m_omegaStep(3.14159265358979323846 * sampleRate / static_cast<double>(nSamples - 1))
        , m_offsetMs(offsetMs)
    {
    }

    double sampleRate() const { return m_sampleRate; }
    std::uint64_t nSamples() const { return m_nSamples; }
    // Distance of two bins in rad/s: pi * f / (n - 1).
    double omegaStep() const { return m_omegaStep; }
    double offsetMs() const { return m_offsetMs; }
    // Length of the matching time signal.
    std::uint64_t nSamplesTimeDomain() const { return 2 * m_nSamples - 2; }

    std::string toString() const;

private:
    double m_sampleRate;
    std::uint64_t m_nSamples;
    double m_omegaStep;
    double m_offsetMs;
};

inline constexpr SamplingMetaData StandardGrid(StandardGridSampleRateHz, StandardGridBins);

// The grid's rate and bin count with the delay as its offset; the grid's own offset is dropped.
SamplingMetaData withOffset(const DelayTime &delay, const SamplingMetaData &grid);

} // namespace Zan
