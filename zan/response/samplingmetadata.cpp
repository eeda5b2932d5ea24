/*
 * Builds the placeholder grid, describes a grid as text and derives a grid with another time
 * offset.
 */
#include "zan/response/samplingmetadata.h"

#include "zan/response/delaytime.h"

#include <cmath>
#include <sstream>

namespace Zan {

namespace {

// Offsets below this many milliseconds are rounding noise and are not printed.
constexpr double PrintedOffsetThresholdMs = 0.005;

} // namespace

SamplingMetaData::SamplingMetaData()
    : SamplingMetaData(-1.0, StandardGridBins)
{
}

std::string SamplingMetaData::toString() const
{
    std::ostringstream out;
    // The cast cuts the rate to whole hertz, so 44100.5 prints as 44100.
    out << "SamplingMetaData(f=" << static_cast<int>(m_sampleRate) << ", n=" << m_nSamples;
    if (std::abs(m_offsetMs) > PrintedOffsetThresholdMs)
        out << ", offset_ms=" << m_offsetMs;
    out << ")";
    return out.str();
}

SamplingMetaData withOffset(const DelayTime &delay, const SamplingMetaData &grid)
{
    // Offsets are kept in milliseconds: a delay of 0.002 s becomes 2.
    return SamplingMetaData(grid.sampleRate(), grid.nSamples(), delay.seconds * 1000.0);
}

} // namespace Zan
