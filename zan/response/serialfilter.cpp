#include "zan/response/serialfilter.h"

#include "zan/response/complexproducts.h"

#include <QtGlobal>

#include <algorithm>

namespace Zan {

SerialFilter::SerialFilter(const SamplingMetaData &grid)
    : Filter(grid)
{
}

SerialFilter::~SerialFilter() = default;

void SerialFilter::addFilter(std::shared_ptr<const Filter> filter)
{
    Q_ASSERT(filter);
    m_stages.push_back(std::move(filter));
}

void SerialFilter::replaceFilter(std::size_t index, std::shared_ptr<const Filter> filter)
{
    Q_ASSERT(filter);
    m_stages.at(index) = std::move(filter);
}

std::complex<double> SerialFilter::valueAt(double omega) const
{
    // std::complex multiplication recovers infinities from NaN products (C99 annex G), so a
    // stage with an infinite response keeps the chain infinite rather than NaN.
    std::complex<double> value(1.0, 0.0);
    for (const auto &stage : m_stages)
        value *= stage->valueAt(omega);
    return value;
}

void SerialFilter::valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const
{
    // Stage by stage, each value multiplied in the order valueAt multiplies it.
    std::fill(out, out + count, std::complex<double>(1.0, 0.0));
    std::vector<std::complex<double>> stage(m_stages.empty() ? 0 : count);
    for (const auto &filter : m_stages) {
        filter->valuesAtSteps(omegaStep, count, stage.data());
        multiplyInPlace(out, stage.data(), count);
    }
}

double SerialFilter::nominalDelay() const
{
    double delay = 0.0;
    for (const auto &stage : m_stages)
        delay += stage->nominalDelay();
    return delay;
}

} // namespace Zan
