#pragma once

#include "zan/response/filter.h"

#include <utility>

namespace Zan {

// The response of a measured complex curve, read bin by bin without interpolation.
class MeasuredFilter : public Filter
{
public:
    // The vector holds one value per bin of the grid.
    explicit MeasuredFilter(const std::pair<std::vector<std::complex<float>>, SamplingMetaData> &curve);
    ~MeasuredFilter() override;

    // The value of the bin nearest to omega; throws std::out_of_range when that bin lies outside
    // the curve.
    std::complex<double> valueAt(double omega) const override;
    std::vector<std::complex<float>> getVector() const override;

private:
    std::vector<std::complex<float>> m_curve;
    SamplingMetaData m_curveMeta;
};

} // namespace Zan
