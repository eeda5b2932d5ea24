#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/fieldproducts_p.h"
#include "zan/acoustics/placedpoints_p.h"
#include "zan/acoustics/placement_p.h"

#include "zan/response/filter.h"
#include "zan/response/logfrequencyset.h"
#include "zan/response/sampledfilter.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace Zan {

namespace {

// ln(10) / 20: a gain in dB to its linear factor through exp.
constexpr double DbToNeper = 0.1151292546497023;

} // namespace

CompositeRadiator::CompositeRadiator() = default;

CompositeRadiator::CompositeRadiator(const CompositeRadiator &other)
    : Radiator(other)
{
    m_radiators.reserve(other.m_radiators.size());
    for (const auto &radiator : other.m_radiators)
        m_radiators.push_back(radiator->clone());
}

CompositeRadiator::~CompositeRadiator()
{
    clearRadiators();
}

std::unique_ptr<Radiator> CompositeRadiator::clone() const
{
    return std::make_unique<CompositeRadiator>(*this);
}

std::optional<double> CompositeRadiator::maxSystemGainForInputSignal(const Filter *signal, HeadroomCache *shared) const
{
    if (m_radiators.empty())
        return std::nullopt;
    double limit = std::numeric_limits<double>::max();
    // Every part needs the whole grid of the same signal.
    const SampledFilter sampled(*signal);
    for (const auto &radiator : m_radiators) {
        const std::optional<double> gain = radiator->maxGainForInputSignal(&sampled, shared);
        if (!gain)
            return std::nullopt;
        limit = std::min(limit, *gain);
    }
    return limit;
}

template <typename Response>
std::vector<std::complex<double>> CompositeRadiator::sum(const std::vector<double> &omegas, Response response) const
{
    std::vector<std::complex<double>> result(omegas.size());
    for (const auto &radiator : m_radiators) {
        const std::vector<std::complex<double>> v = response(*radiator);
        const Filter *filter = radiator->internalFilter().get();
        for (std::size_t k = 0; k < result.size(); ++k)
            result[k] += filter ? v[k] * filter->valueAt(omegas[k]) : v[k];
    }
    const double gain = m_normalizeGain * m_amplifierGain;
    for (std::complex<double> &x : result)
        x *= gain;
    return result;
}

std::vector<std::complex<double>> CompositeRadiator::fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                                           const Point &p) const
{
    return sum(omegas, [&](const Radiator &r) { return r.responseVectorAt(omegas, p); });
}

std::vector<std::complex<double>> CompositeRadiator::fieldVectorInMyCoordsLFS(const LogFrequencySet &set,
                                                                              const Point &p) const
{
    return sum(set.omegas, [&](const Radiator &r) { return r.responseVectorLFS(set, p); });
}

class CompositeRadiator::FieldKernel : public RadiatorFieldKernel
{
public:
    struct Part
    {
        Placement placement;
        std::unique_ptr<const RadiatorFieldKernel> kernel;
        std::vector<std::complex<double>> filter; // empty without an internal filter
    };

    FieldKernel(std::size_t nOmegas, std::vector<Part> parts, double gain)
        : m_nOmegas(nOmegas)
        , m_parts(std::move(parts))
        , m_gain(gain)
    {
        // Neighbours whose kernels share their passes (such as a box's equal pistons) are evaluated in
        // pairs, the sums unchanged: each value goes to the sum in the parts' order.
        m_pairedWithNext.assign(m_parts.size(), false);
        for (std::size_t k = 0; k + 1 < m_parts.size(); ++k)
            if (m_parts[k].kernel->sharesPassesWith(*m_parts[k + 1].kernel)) {
                m_pairedWithNext[k] = true;
                ++k;
            }
    }

    void fieldInMyCoords(const Point &p, std::complex<double> *out) const override
    {
        fieldsInMyCoords(&p, 1, m_nOmegas, out);
    }

    // Each part over all the points at once, so that its kernel shares its work over them and adds its
    // values to the sum where it makes them; each value as one point at a time gives it.
    void fieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas, std::complex<double> *out) const override
    {
        Q_ASSERT(nOmegas == m_nOmegas);
        Q_UNUSED(nOmegas)
        const Depth depth;
        sumInto(p, nPoints, depth.scratch(), out, true);
    }

    void addFieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas, const std::complex<double> *factor,
                             std::complex<double> *sum) const override
    {
        timesFactor(p, nPoints, nOmegas, factor, sum, Into::Add);
    }

    void setFieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas, const std::complex<double> *factor,
                             std::complex<double> *out) const override
    {
        timesFactor(p, nPoints, nOmegas, factor, out, Into::Set);
    }

private:
    // The placed points and the composite's own values (where its sum is multiplied into another) of a
    // pass, one pair per depth of nested composites on a thread, kept so that passes allocate nothing. A
    // deque, so that a nested pass adding a depth moves none of the outer ones.
    struct Scratch
    {
        std::vector<Point> points, pairedPoints;
        std::vector<std::complex<double>> values;
    };
    class Depth
    {
    public:
        Depth() { ++level(); }
        ~Depth() { --level(); }
        Scratch &scratch() const
        {
            thread_local std::deque<Scratch> byDepth;
            while (byDepth.size() < level())
                byDepth.emplace_back();
            return byDepth[level() - 1];
        }

    private:
        static std::size_t &level()
        {
            thread_local std::size_t depth = 0;
            return depth;
        }
    };

    // factor times the composite's values, added to or written into out. The gain joins the products'
    // pass; a gain of 1 leaves every value as it is, so that pass has none.
    void timesFactor(const Point *p, std::size_t nPoints, std::size_t nOmegas, const std::complex<double> *factor,
                     std::complex<double> *out, Into into) const
    {
        const bool add = into == Into::Add;
        Q_ASSERT(nOmegas == m_nOmegas);
        const Depth depth;
        Scratch &scratch = depth.scratch();
        if (isOnePair() && m_gain == 1.0) {
            // The pair's kernel multiplies its sums by the factor where it makes them, with the products
            // and sums of the block below.
            placeForPair(p, nPoints, scratch);
            m_parts[0].kernel->pairFieldsTimesInMyCoords(*m_parts[1].kernel, scratch.points.data(), scratch.pairedPoints.data(),
                                                         nPoints, m_nOmegas, filterOf(m_parts[0]), filterOf(m_parts[1]),
                                                         factor, into, out);
            return;
        }
        if (scratch.values.size() < nPoints * nOmegas)
            scratch.values.resize(nPoints * nOmegas);
        const std::complex<double> *values = scratch.values.data();
        sumInto(p, nPoints, scratch, scratch.values.data(), false);
        if (m_gain == 1.0)
            (add ? FieldProducts::multiplyAdd : FieldProducts::multiply)(factor, values, out, nPoints, nOmegas);
        else
            (add ? FieldProducts::multiplyAddScaled : FieldProducts::multiplyScaled)(factor, values, m_gain, out, nPoints, nOmegas);
    }

    static const std::complex<double> *filterOf(const Part &part) { return part.filter.empty() ? nullptr : part.filter.data(); }
    bool isOnePair() const { return m_parts.size() == 2 && m_pairedWithNext[0]; }

    // Room for nPoints placed points of each of a pair's parts in the scratch.
    static void reservePoints(std::size_t nPoints, Scratch &scratch)
    {
        if (scratch.points.size() < nPoints) {
            scratch.points.resize(nPoints);
            scratch.pairedPoints.resize(nPoints);
        }
    }

    // The points in the two parts' coordinates, into the scratch's points and paired points.
    void placeForPair(const Point *p, std::size_t nPoints, Scratch &scratch) const
    {
        reservePoints(nPoints, scratch);
        placePoints(m_parts[0].placement, p, nPoints, scratch.points.data());
        placePoints(m_parts[1].placement, p, nPoints, scratch.pairedPoints.data());
    }

    // The parts' sum (times the gain where withGain) into out, with the placed points in the scratch: the
    // first part writes its values, the others add theirs.
    void sumInto(const Point *p, std::size_t nPoints, Scratch &scratch, std::complex<double> *out, bool withGain) const
    {
        const std::size_t m = nPoints * m_nOmegas;
        reservePoints(nPoints, scratch);
        Point *local = scratch.points.data();
        if (m_parts.empty())
            std::fill(out, out + m, std::complex<double>());
        const auto place = [&](const Part &part, Point *to) { placePoints(part.placement, p, nPoints, to); };
        for (std::size_t k = 0; k < m_parts.size(); ++k) {
            const bool first = k == 0;
            const Part &part = m_parts[k];
            const RadiatorFieldKernel &kernel = *part.kernel;
            place(part, local);
            if (m_pairedWithNext[k]) {
                const Part &next = m_parts[++k];
                Point *nextLocal = scratch.pairedPoints.data();
                place(next, nextLocal);
                if (first)
                    kernel.setPairFieldsInMyCoords(*next.kernel, local, nextLocal, nPoints, m_nOmegas, filterOf(part),
                                                   filterOf(next), out);
                else
                    kernel.addPairFieldsInMyCoords(*next.kernel, local, nextLocal, nPoints, m_nOmegas, filterOf(part),
                                                   filterOf(next), out);
                continue;
            }
            if (first)
                kernel.setFieldsInMyCoords(local, nPoints, m_nOmegas, filterOf(part), out);
            else
                kernel.addFieldsInMyCoords(local, nPoints, m_nOmegas, filterOf(part), out);
        }
        if (withGain && m_gain != 1.0)
            for (std::size_t j = 0; j < m; ++j)
                out[j] *= m_gain;
    }

    std::size_t m_nOmegas;
    std::vector<Part> m_parts;
    double m_gain;
    std::vector<bool> m_pairedWithNext;
};

template <typename MakeKernel>
std::unique_ptr<const RadiatorFieldKernel> CompositeRadiator::kernel(const std::vector<double> &omegas,
                                                                     MakeKernel makeKernel) const
{
    std::vector<FieldKernel::Part> parts;
    parts.reserve(m_radiators.size());
    for (const auto &radiator : m_radiators) {
        FieldKernel::Part part{Placement(radiator->transformation()), makeKernel(*radiator), {}};
        if (const Filter *filter = radiator->internalFilter().get()) {
            part.filter.reserve(omegas.size());
            for (double omega : omegas)
                part.filter.push_back(filter->valueAt(omega));
        }
        parts.push_back(std::move(part));
    }
    return std::make_unique<const FieldKernel>(omegas.size(), std::move(parts), m_normalizeGain * m_amplifierGain);
}

std::unique_ptr<const RadiatorFieldKernel> CompositeRadiator::fieldKernel(const std::vector<double> &omegas) const
{
    return kernel(omegas, [&](const Radiator &r) { return r.fieldKernel(omegas); });
}

std::unique_ptr<const RadiatorFieldKernel> CompositeRadiator::fieldKernelLFS(const LogFrequencySet &set) const
{
    return kernel(set.omegas, [&](const Radiator &r) { return r.fieldKernelLFS(set); });
}

void CompositeRadiator::setEnvironmentHook(std::shared_ptr<const RadiatorEnvironment> environment)
{
    for (const auto &radiator : m_radiators)
        radiator->setEnvironment(environment);
}

void CompositeRadiator::addRadiator(std::unique_ptr<Radiator> radiator)
{
    radiator->setEnvironment(environment());
    m_radiators.push_back(std::move(radiator));
}

void CompositeRadiator::popRadiator()
{
    Q_ASSERT(!m_radiators.empty());
    if (!m_radiators.empty())
        m_radiators.pop_back();
}

std::vector<std::unique_ptr<Radiator>> CompositeRadiator::disassemble()
{
    std::vector<std::unique_ptr<Radiator>> result;
    result.swap(m_radiators);
    return result;
}

void CompositeRadiator::clearRadiators()
{
    while (!m_radiators.empty())
        m_radiators.pop_back();
}

void CompositeRadiator::setNormalizeGain(double gainDb)
{
    m_normalizeGain = std::exp(gainDb * DbToNeper);
}

void CompositeRadiator::setAmplifierGain(double gainDb)
{
    m_amplifierGain = std::exp(gainDb * DbToNeper);
}

} // namespace Zan
