/*
 * Scales by 2 pi into a vector sized beforehand, which the transform needs; 50 Hz becomes about
 * 314.16 rad/s.
 */
#include "qel/simulation/makeomgvector.h"

#include <algorithm>

namespace Qel {

std::vector<double> makeOmgVector(const QVector<double> &frequencies)
{
    std::vector<double> omegas(static_cast<std::size_t>(frequencies.size()));
    std::transform(frequencies.begin(), frequencies.end(), omegas.begin(),
                   [](double f) { return 6.283185307179586 * f; });
    return omegas;
}

} // namespace Qel
