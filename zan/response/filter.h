#pragma once

#include "zan/response/samplingmetadata.h"

#include <complex>
#include <vector>

namespace Zan {

// A complex frequency response. Frequencies are angular, in rad/s. Filters are immutable once
// shared, so any number of threads may evaluate one at the same time.
class Filter
{
public:
    explicit Filter(const SamplingMetaData &grid);
    virtual ~Filter();

    // The response at omega rad/s.
    virtual std::complex<double> valueAt(double omega) const = 0;
    // The response on the filter's own grid, one value per bin, the first at 0 rad/s.
    virtual std::vector<std::complex<float>> getVector() const;
    // The signal delay the filter introduces, in s.
    virtual double nominalDelay() const;

    const SamplingMetaData &samplingMetaData() const { return m_grid; }

private:
    SamplingMetaData m_grid;
};

} // namespace Zan
