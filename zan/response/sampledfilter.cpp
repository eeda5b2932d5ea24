/*
 * Wraps another filter and keeps its grid vector after the first request, while single values,
 * runs of steps and the delay are passed straight through. When samples are handed in at
 * construction, the wrapped filter is not asked for its vector.
 */
#include "zan/response/sampledfilter.h"

namespace Zan {

SampledFilter::SampledFilter(const Filter &filter)
    : Filter(filter.samplingMetaData())
    , m_filter(filter)
{
}

SampledFilter::SampledFilter(const Filter &filter, Samples samples)
    : Filter(filter.samplingMetaData())
    , m_filter(filter)
    , m_samples(std::move(samples))
{
}

SampledFilter::~SampledFilter() = default;

std::complex<double> SampledFilter::valueAt(double omega) const
{
    return m_filter.valueAt(omega);
}

void SampledFilter::valuesAtSteps(double omegaStep, std::size_t count, std::complex<double> *out) const
{
    m_filter.valuesAtSteps(omegaStep, count, out);
}

std::vector<std::complex<float>> SampledFilter::getVector() const
{
    // Copies the kept vector, because the base interface returns by value; samples() gives shared
    // access instead.
    return *samples();
}

double SampledFilter::nominalDelay() const
{
    return m_filter.nominalDelay();
}

const SampledFilter::Samples &SampledFilter::samples() const
{
    // A null pointer given to the constructor also counts as not sampled yet.
    if (!m_samples)
        m_samples = samplesOf(m_filter);
    return m_samples;
}

SampledFilter::Samples SampledFilter::samplesOf(const Filter &filter)
{
    // A sampled filter's getVector is its kept vector: equal numbers, taken without a copy.
    if (const auto *sampled = dynamic_cast<const SampledFilter *>(&filter))
        return sampled->samples();
    return std::make_shared<const std::vector<std::complex<float>>>(filter.getVector());
}

} // namespace Zan
