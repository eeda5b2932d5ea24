#pragma once

#include "zan/response/filter.h"

#include <memory>

namespace Zan {

// Filters in series: the product of the stages' responses. Copies share the stages.
class SerialFilter : public Filter
{
public:
    explicit SerialFilter(const SamplingMetaData &grid);
    ~SerialFilter() override;

    void addFilter(std::shared_ptr<const Filter> filter);
    // Puts a filter in place of the stage at index, keeping the order of the chain.
    void replaceFilter(std::size_t index, std::shared_ptr<const Filter> filter);
    const std::vector<std::shared_ptr<const Filter>> &stages() const { return m_stages; }

    std::complex<double> valueAt(double omega) const override;
    void valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const override;
    double nominalDelay() const override;

private:
    std::vector<std::shared_ptr<const Filter>> m_stages;
};

} // namespace Zan
