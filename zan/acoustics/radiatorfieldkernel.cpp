#include "zan/acoustics/radiatorfieldkernel.h"

#include "zan/acoustics/fieldproducts_p.h"

#include <algorithm>
#include <vector>

namespace Zan {

RadiatorFieldKernel::~RadiatorFieldKernel() = default;

void RadiatorFieldKernel::fieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas,
                                           std::complex<double> *out) const
{
    for (std::size_t i = 0; i < nPoints; ++i)
        fieldInMyCoords(p[i], out + i * nOmegas);
}

void RadiatorFieldKernel::addFieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas,
                                              const std::complex<double> *factor, std::complex<double> *sum) const
{
    // The values of a pass, kept per thread; a kernel evaluating others within its own pass gets a
    // buffer of its own.
    thread_local std::vector<std::complex<double>> kept;
    thread_local bool inUse = false;
    std::vector<std::complex<double>> own;
    std::vector<std::complex<double>> &values = inUse ? own : kept;
    const bool outermost = !inUse;
    inUse = true;
    values.resize(nPoints * nOmegas);
    try {
        fieldsInMyCoords(p, nPoints, nOmegas, values.data());
    } catch (...) {
        inUse = !outermost;
        throw;
    }
    inUse = !outermost;
    FieldProducts::multiplyAdd(factor, values.data(), sum, nPoints, nOmegas);
}

bool RadiatorFieldKernel::sharesPassesWith(const RadiatorFieldKernel &) const
{
    return false;
}

void RadiatorFieldKernel::addPairFieldsInMyCoords(const RadiatorFieldKernel &other, const Point *p, const Point *q,
                                                  std::size_t nPoints, std::size_t nOmegas, const std::complex<double> *factor,
                                                  const std::complex<double> *otherFactor, std::complex<double> *sum) const
{
    addFieldsInMyCoords(p, nPoints, nOmegas, factor, sum);
    other.addFieldsInMyCoords(q, nPoints, nOmegas, otherFactor, sum);
}

void RadiatorFieldKernel::setFieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas,
                                              const std::complex<double> *factor, std::complex<double> *out) const
{
    std::fill_n(out, nPoints * nOmegas, std::complex<double>());
    addFieldsInMyCoords(p, nPoints, nOmegas, factor, out);
}

void RadiatorFieldKernel::setPairFieldsInMyCoords(const RadiatorFieldKernel &other, const Point *p, const Point *q,
                                                  std::size_t nPoints, std::size_t nOmegas, const std::complex<double> *factor,
                                                  const std::complex<double> *otherFactor, std::complex<double> *out) const
{
    std::fill_n(out, nPoints * nOmegas, std::complex<double>());
    addPairFieldsInMyCoords(other, p, q, nPoints, nOmegas, factor, otherFactor, out);
}

} // namespace Zan
