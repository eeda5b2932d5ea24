#include "qel/autoeq/autoeqcurves.h"

#include <limits>

namespace Qel {
namespace Kep {

AutoEqCurves::AutoEqCurves(const Zan::SamplingMetaData &sampling)
    : samplingMetaData(sampling)
{
    // A bin count beyond int is no grid a curve can hold; it gives empty curves like a count of 0.
    const std::uint64_t n = sampling.nSamples();
    const int bins = n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(n) : 0;
    srcCurve.fill(0.0, bins);
    modelCurve.fill(0.0, bins);
}

} // namespace Kep
} // namespace Qel
