#pragma once

#include "zan/response/filter.h"

#include <memory>
#include <optional>

namespace Zan {

// A filter whose vector on its grid is sampled once: what asks for the whole grid again and again (the
// headroom of every part of a radiator, of every input one output feeds) pays for it once. The
// response and the delay are the filter's own. Unlike shared filters it samples lazily, so one thread
// uses it; the filter must outlive it.
class SampledFilter : public Filter
{
public:
    using Samples = std::shared_ptr<const std::vector<std::complex<float>>>;

    explicit SampledFilter(const Filter &filter);
    // With the filter's vector sampled before (getVector() of an equal chain).
    SampledFilter(const Filter &filter, Samples samples);
    ~SampledFilter() override;

    std::complex<double> valueAt(double omega) const override;
    void valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const override;
    std::vector<std::complex<float>> getVector() const override;
    double nominalDelay() const override;

    // The vector, sampled on the first request.
    const Samples &samples() const;
    // filter's vector: shared with the filter where it is a SampledFilter, else sampled now. What reads
    // the whole grid of a signal many times over reads it without a copy.
    static Samples samplesOf(const Filter &filter);

private:
    const Filter &m_filter;
    mutable Samples m_samples;
};

} // namespace Zan
