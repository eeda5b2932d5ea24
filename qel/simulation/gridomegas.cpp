/*
 * Multiplies each index by the step instead of adding steps up, so rounding errors don't
 * accumulate towards high bins.
 */
#include "qel/simulation/gridomegas.h"

#include "zan/response/samplingmetadata.h"

namespace Qel {

std::vector<double> gridOmegas(const Zan::SamplingMetaData &sampling)
{
    std::vector<double> omegas(sampling.nSamples());
    for (std::size_t i = 0; i < omegas.size(); ++i)
        omegas[i] = static_cast<double>(i) * sampling.omegaStep();
    return omegas;
}

} // namespace Qel
