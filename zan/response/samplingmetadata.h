#pragma once

#include <cstdint>
#include <string>

namespace Zan {

struct DelayTime;

// A half-spectrum grid: n bins from 0 Hz to half the sample rate, both ends included, and the time
// offset of the spectrum in milliseconds. Passed by value with every sampled spectrum.
class SamplingMetaData
{
public:
    // The "not set yet" grid: f = -1, n = 8193.
    SamplingMetaData();
    SamplingMetaData(double sampleRate, std::uint64_t nSamples, double offsetMs = 0.0);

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

// The grid's rate and bin count with the delay as its offset; the grid's own offset is dropped.
SamplingMetaData withOffset(const DelayTime &delay, const SamplingMetaData &grid);

} // namespace Zan
