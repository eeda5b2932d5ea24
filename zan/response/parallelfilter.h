#pragma once

#include "zan/response/filter.h"

#include <memory>

namespace Zan {

// Filters in parallel: the sum of the branches' responses.
class ParallelFilter : public Filter
{
public:
    explicit ParallelFilter(const SamplingMetaData &grid);
    ~ParallelFilter() override;

    void addFilter(std::shared_ptr<const Filter> filter);
    const std::vector<std::shared_ptr<const Filter>> &branches() const { return m_branches; }

    std::complex<double> valueAt(double omega) const override;
    void valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const override;
    // The shortest branch delay; the largest finite double when there is no branch.
    double nominalDelay() const override;

private:
    std::vector<std::shared_ptr<const Filter>> m_branches;
};

} // namespace Zan
