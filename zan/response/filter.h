#pragma once

#include "zan/response/samplingmetadata.h"

#include <complex>
#include <cstddef>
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
    // valueAt(k * omegaStep) for k < count into out, bit for bit, without a call per value where a
    // filter does better: a chain asks each stage once for all values, a constant stage computes one.
    virtual void valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const;
    // The signal delay the filter introduces, in s.
    virtual double nominalDelay() const;

    const SamplingMetaData &samplingMetaData() const { return m_grid; }

private:
    SamplingMetaData m_grid;
};

} // namespace Zan
