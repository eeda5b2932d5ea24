/*
 * Serves a measured curve as a filter by rounding a frequency to its nearest bin.
 */
#include "zan/measurement/measuredfilter.h"

#include <QtGlobal>

#include <cmath>
#include <stdexcept>

namespace Zan {

MeasuredFilter::MeasuredFilter(const std::pair<std::vector<std::complex<float>>, SamplingMetaData> &curve)
    : Filter(curve.second)
    , m_curve(curve.first)
    , m_curveMeta(curve.second)
{
    Q_ASSERT(m_curve.size() == m_curveMeta.nSamples());
}

MeasuredFilter::~MeasuredFilter() = default;

std::complex<double> MeasuredFilter::valueAt(double omega) const
{
    // With bins 10 rad/s apart, 24 reads bin 2 and 25 already bin 3, as halves round away from
    // zero. The negated range test below also rejects NaN, which fails every comparison.
    const double bin = std::round(omega / m_curveMeta.omegaStep());
    // Checked in double first: converting a value outside the integer range is undefined.
    if (!(bin >= 0.0 && bin < static_cast<double>(m_curve.size())))
        throw std::out_of_range("MeasuredFilter::valueAt: frequency outside the measured curve");
    const std::complex<float> value = m_curve[static_cast<std::size_t>(bin)];
    return {value.real(), value.imag()};
}

std::vector<std::complex<float>> MeasuredFilter::getVector() const
{
    return m_curve;
}

} // namespace Zan
