#pragma once

#include "zan/common/point.h"

#include <complex>
#include <cstddef>

namespace Zan {

// A radiator's field for one fixed list of frequencies, with whatever depends on the frequencies alone
// resolved when it was made, so that a point costs only its geometry: no allocation, no shared state
// written. Made by Radiator::fieldKernel; valid while its radiator lives unchanged. Read-only, so threads
// may evaluate one at the same time.
class RadiatorFieldKernel
{
public:
    virtual ~RadiatorFieldKernel();

    // p in the radiator's own coordinates; one value per frequency into out, as
    // Radiator::fieldVectorInMyCoords gives them.
    virtual void fieldInMyCoords(const Point &p, std::complex<double> *out) const = 0;
    // The same for nPoints points: one block of nOmegas values per point into out, point after point.
    // The default asks fieldInMyCoords for each; a kernel overrides it to share the work of a frequency
    // over the points.
    virtual void fieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas,
                                  std::complex<double> *out) const;
    // sum[i nOmegas + k] += factor[k] times value k of point i, each product as std::complex's operator*
    // gives it; without a factor the values themselves. The default asks fieldsInMyCoords; a kernel
    // overrides it to add its values where it makes them.
    virtual void addFieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas,
                                     const std::complex<double> *factor, std::complex<double> *sum) const;
    // Whether this kernel and other can add their values in one pass (addPairFieldsInMyCoords); by default
    // not.
    virtual bool sharesPassesWith(const RadiatorFieldKernel &other) const;
    // This kernel's values at p times factor, then other's at q times otherFactor, added to sum: the same
    // sums as the two addFieldsInMyCoords one after the other, which the default calls. A kernel that
    // shares its passes with other overrides it to make both in one pass.
    virtual void addPairFieldsInMyCoords(const RadiatorFieldKernel &other, const Point *p, const Point *q, std::size_t nPoints,
                                         std::size_t nOmegas, const std::complex<double> *factor,
                                         const std::complex<double> *otherFactor, std::complex<double> *sum) const;
    // As addFieldsInMyCoords and addPairFieldsInMyCoords into a sum of zeros (the values the same but for
    // the sign of a zero): what a pass's first contribution writes. The defaults fill out with zeros and
    // add; a kernel overrides them to spare the fill and the sum's read.
    virtual void setFieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas,
                                     const std::complex<double> *factor, std::complex<double> *out) const;
    virtual void setPairFieldsInMyCoords(const RadiatorFieldKernel &other, const Point *p, const Point *q, std::size_t nPoints,
                                         std::size_t nOmegas, const std::complex<double> *factor,
                                         const std::complex<double> *otherFactor, std::complex<double> *out) const;

    enum class Into { Add, Set };
    // chain[k] times w, added to sum[i nOmegas + k] (Into::Add) or written there (Into::Set), where w is
    // the pair's sum as setPairFieldsInMyCoords writes it into a block of values (factor times this
    // kernel's value at p[i], plus otherFactor times other's at q[i]); each product as std::complex's
    // operator* gives it, a null chain taking w itself. What a composite of one pair does with its block
    // of values and its input's chain; the default goes through such a block. A kernel that shares its
    // passes with other overrides it to make the sums where it makes the values.
    virtual void pairFieldsTimesInMyCoords(const RadiatorFieldKernel &other, const Point *p, const Point *q,
                                           std::size_t nPoints, std::size_t nOmegas, const std::complex<double> *factor,
                                           const std::complex<double> *otherFactor, const std::complex<double> *chain,
                                           Into into, std::complex<double> *sum) const;
};

} // namespace Zan
