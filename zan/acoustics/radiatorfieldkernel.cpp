/*
 * Builds the block operations of a field kernel on top of the one call a kernel must supply, the
 * field at a single point. Each default rests on a simpler one: the pair product fills a block
 * through the pair set, which zeroes it and calls the pair add, which makes two single adds, which
 * in turn ask for the fields point by point. As these calls are virtual, an override at a lower
 * step also serves the defaults above it. Results lie point after point, nOmegas values each.
 */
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

namespace {

// make(values) fills a block of size values, then use(values) reads it. The block is kept per thread; a
// kernel evaluating others within its own pass gets a block of its own.
template <typename Make, typename Use>
void throughBlock(std::size_t size, Make make, Use use)
{
    // The kept block holds on to its largest capacity, so repeated passes on a thread need no new
    // allocation. resize does not clear what an earlier pass left, so make has to write all size
    // values.
    thread_local std::vector<std::complex<double>> kept;
    thread_local bool inUse = false;
    std::vector<std::complex<double>> own;
    std::vector<std::complex<double>> &values = inUse ? own : kept;
    const bool outermost = !inUse;
    inUse = true;
    values.resize(size);
    try {
        make(values.data());
    } catch (...) {
        // Only the outermost call clears the flag; a nested one leaves it set because its caller
        // is still filling the kept block. Without this reset a throw would make later calls on
        // the thread allocate blocks of their own.
        inUse = !outermost;
        throw;
    }
    // The kept block counts as free from here although use still reads it, so use must not lead
    // back into throughBlock, which would overwrite the values.
    inUse = !outermost;
    use(values.data());
}

} // namespace

void RadiatorFieldKernel::addFieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas,
                                              const std::complex<double> *factor, std::complex<double> *sum) const
{
    throughBlock(
        nPoints * nOmegas, [&](std::complex<double> *values) { fieldsInMyCoords(p, nPoints, nOmegas, values); },
        [&](const std::complex<double> *values) { FieldProducts::multiplyAdd(factor, values, sum, nPoints, nOmegas); });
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

void RadiatorFieldKernel::pairFieldsTimesInMyCoords(const RadiatorFieldKernel &other, const Point *p, const Point *q,
                                                    std::size_t nPoints, std::size_t nOmegas,
                                                    const std::complex<double> *factor, const std::complex<double> *otherFactor,
                                                    const std::complex<double> *chain, Into into, std::complex<double> *sum) const
{
    throughBlock(
        nPoints * nOmegas,
        [&](std::complex<double> *values) {
            // The set form is needed: the block may still hold an earlier pass's values, which an
            // add would carry along.
            setPairFieldsInMyCoords(other, p, q, nPoints, nOmegas, factor, otherFactor, values);
        },
        [&](const std::complex<double> *values) {
            (into == Into::Add ? FieldProducts::multiplyAdd : FieldProducts::multiply)(chain, values, sum, nPoints, nOmegas);
        });
}

} // namespace Zan
