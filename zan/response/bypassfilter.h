#pragma once

#include "zan/response/filter.h"

namespace Zan {

// The neutral filter: 1 at every frequency, with no delay. Stands in where a stage is switched off
// so that callers need no null case.
class BypassFilter : public Filter
{
public:
    explicit BypassFilter(const SamplingMetaData &grid);
    ~BypassFilter() override;

    std::complex<double> valueAt(double omega) const override;
    void valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const override;
};

} // namespace Zan
