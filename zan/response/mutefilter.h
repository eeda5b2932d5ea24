#pragma once

#include "zan/response/filter.h"

namespace Zan {

// The silent filter: 0 at every frequency, with no delay. Stands on a DSP output that carries no
// channel, so that every path through it is silent instead of missing.
class MuteFilter : public Filter
{
public:
    explicit MuteFilter(const SamplingMetaData &grid);
    ~MuteFilter() override;

    std::complex<double> valueAt(double omega) const override;
    void valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const override;
};

} // namespace Zan
