#include "zan/acoustics/radiatorfieldkernel.h"

namespace Zan {

RadiatorFieldKernel::~RadiatorFieldKernel() = default;

void RadiatorFieldKernel::fieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas,
                                           std::complex<double> *out) const
{
    for (std::size_t i = 0; i < nPoints; ++i)
        fieldInMyCoords(p[i], out + i * nOmegas);
}

} // namespace Zan
