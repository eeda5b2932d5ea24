#include "zan/response/samplingmetadata.h"

#include "zan/response/delaytime.h"

#include <cmath>
#include <sstream>

namespace Zan {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Offsets below this many milliseconds are rounding noise and are not printed.
constexpr double PrintedOffsetThresholdMs = 0.005;

double omegaStepFor(double sampleRate, std::uint64_t nSamples)
{
    // A grid of fewer than two bins has no step; the result is then meaningless but never traps.
    return Pi * sampleRate / static_cast<double>(nSamples - 1);
}

} // namespace

SamplingMetaData::SamplingMetaData()
    : SamplingMetaData(-1.0, 8193)
{
}

SamplingMetaData::SamplingMetaData(double sampleRate, std::uint64_t nSamples, double offsetMs)
    : m_sampleRate(sampleRate)
    , m_nSamples(nSamples)
    , m_omegaStep(omegaStepFor(sampleRate, nSamples))
    , m_offsetMs(offsetMs)
{
}

std::string SamplingMetaData::toString() const
{
    std::ostringstream out;
    out << "SamplingMetaData(f=" << static_cast<int>(m_sampleRate) << ", n=" << m_nSamples;
    if (std::abs(m_offsetMs) > PrintedOffsetThresholdMs)
        out << ", offset_ms=" << m_offsetMs;
    out << ")";
    return out.str();
}

SamplingMetaData withOffset(const DelayTime &delay, const SamplingMetaData &grid)
{
    return SamplingMetaData(grid.sampleRate(), grid.nSamples(), delay.seconds * 1000.0);
}

} // namespace Zan
