#include "zan/response/filter.h"

namespace Zan {

Filter::Filter(const SamplingMetaData &grid)
    : m_grid(grid)
{
}

Filter::~Filter() = default;

std::vector<std::complex<float>> Filter::getVector() const
{
    const std::uint64_t n = m_grid.nSamples();
    const double step = m_grid.omegaStep();
    std::vector<std::complex<float>> result;
    result.reserve(n);
    for (std::uint64_t k = 0; k < n; ++k)
        result.emplace_back(valueAt(static_cast<double>(k) * step));
    return result;
}

double Filter::nominalDelay() const
{
    return 0.0;
}

} // namespace Zan
