#include "zan/acoustics/bandlimiter.h"

#include "zan/response/filter.h"

#include <QtGlobal>

#include <cmath>
#include <complex>
#include <vector>

namespace Zan {

double BandLimiter::allowedAmplificationForInputSignal(const Filter *signal) const
{
    Q_ASSERT(signal);
    const std::vector<std::complex<float>> x = signal->getVector();
    const double step = signal->samplingMetaData().omegaStep();
    float energy = 0.0f;
    for (std::size_t k = 0; k < x.size(); ++k) {
        const std::complex<float> w =
            bandFilter ? std::complex<float>(bandFilter->valueAt(static_cast<double>(k) * step)) : 1.0f;
        // std::abs is infinite when either part is, whatever the other part holds.
        const float wAbs = std::abs(w);
        const float xAbs = std::abs(x[k]);
        energy += wAbs * wAbs * (xAbs * xAbs);
    }
    return 20.0 * std::log10(limitV2 / static_cast<double>(energy)) / 2.0;
}

} // namespace Zan
