/*
 * Samples a filter's response over its grid through the virtual valuesAtSteps, computing in double
 * and narrowing to float only in the returned vector.
 */
#include "zan/response/filter.h"

namespace Zan {

Filter::Filter(const SamplingMetaData &grid)
    : m_grid(grid)
{
}

Filter::~Filter() = default;

std::vector<std::complex<float>> Filter::getVector() const
{
    const std::size_t n = m_grid.nSamples();
    std::vector<std::complex<double>> values(n);
    valuesAtSteps(m_grid.omegaStep(), n, values.data());
    return std::vector<std::complex<float>>(values.begin(), values.end());
}

void Filter::valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const
{
    // Multiplying k by the step keeps rounding errors from adding up.
    for (std::size_t k = 0; k < count; ++k)
        out[k] = valueAt(static_cast<double>(k) * omegaStep);
}

double Filter::nominalDelay() const
{
    return 0.0;
}

} // namespace Zan
