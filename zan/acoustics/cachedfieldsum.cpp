#include "zan/acoustics/cachedfieldsum.h"

#include "zan/acoustics/fieldproducts_p.h"
#include "zan/acoustics/radiator.h"
#include "zan/acoustics/radiatorfieldkernel.h"
#include "zan/response/serialfilter.h"

#include <algorithm>

namespace Zan {

namespace {

// Points per pass: about this many values of one radiator.
constexpr std::size_t PassValues = 256;

std::vector<std::complex<double>> responseOf(const Filter &filter, const std::vector<double> &omegas)
{
    std::vector<std::complex<double>> response;
    response.reserve(omegas.size());
    for (double omega : omegas)
        response.push_back(filter.valueAt(omega));
    return response;
}

} // namespace

CachedFieldSum::CachedFieldSum(const AudioSystem &system, const std::vector<double> &omegas, const KernelOf &kernelOf)
    : m_nOmegas(omegas.size())
    , m_nSpeakers(system.speakers().size())
    , m_passPoints(omegas.empty() ? PassValues : std::max<std::size_t>(1, PassValues / omegas.size()))
{
    for (std::size_t s = 0; s < system.speakers().size(); ++s) {
        const AudioSystem::Speaker &speaker = system.speakers()[s];
        for (std::size_t i = 0; i < speaker.radiators.size(); ++i) {
            const std::shared_ptr<Radiator> &radiator = speaker.radiators[i];
            Input input{s,
                        Placement(speaker.internal->transformation),
                        Placement(radiator->transformation()),
                        radiator,
                        kernelOf(*radiator),
                        responseOf(*system.signalForInput(speaker.input(i), true), omegas),
                        {}};
            if (const Filter *filter = radiator->internalFilter().get())
                input.filter = responseOf(*filter, omegas);
            m_inputs.push_back(std::move(input));
        }
    }
}

CachedFieldSum::~CachedFieldSum() = default;

void CachedFieldSum::speakerFieldsAt(const Point &p, std::complex<double> *out) const
{
    speakerFieldsAt(&p, 1, out);
}

void CachedFieldSum::speakerFieldsAt(const Point *p, std::size_t nPoints, std::complex<double> *out) const
{
    const std::size_t perPoint = m_nSpeakers * m_nOmegas;
    for (std::size_t first = 0; first < nPoints; first += m_passPoints)
        passFieldsAt(p + first, std::min(m_passPoints, nPoints - first), out + first * perPoint);
}

void CachedFieldSum::passFieldsAt(const Point *p, std::size_t nPoints, std::complex<double> *out) const
{
    const std::size_t n = m_nOmegas;
    const std::size_t m = nPoints * n;
    // The points in a radiator's coordinates, the fields of the radiators with an internal filter and
    // their products with it, and the speakers' sums, speaker after speaker, for the points a thread
    // evaluates at a time; kept, so that points allocate nothing. A radiator without a filter adds its
    // field times the chain to its speaker's sums where it makes it.
    struct Scratch
    {
        std::vector<Point> inSpeaker, local;
        std::vector<std::complex<double>> field, product, sums;
    };
    thread_local Scratch scratch;
    if (scratch.local.size() < nPoints) {
        scratch.inSpeaker.resize(nPoints);
        scratch.local.resize(nPoints);
    }
    if (scratch.sums.size() < m_nSpeakers * m)
        scratch.sums.resize(m_nSpeakers * m);
    std::fill(scratch.sums.begin(), scratch.sums.begin() + static_cast<std::ptrdiff_t>(m_nSpeakers * m), std::complex<double>());
    // The points in a speaker's coordinates once for all its inputs, which come one speaker after another.
    std::size_t placedSpeaker = m_nSpeakers;
    for (const Input &input : m_inputs) {
        if (input.speaker != placedSpeaker) {
            for (std::size_t i = 0; i < nPoints; ++i)
                scratch.inSpeaker[i] = input.speakerPlacement.transformPoint(p[i]);
            placedSpeaker = input.speaker;
        }
        for (std::size_t i = 0; i < nPoints; ++i)
            scratch.local[i] = input.radiatorPlacement.transformPoint(scratch.inSpeaker[i]);
        std::complex<double> *sums = scratch.sums.data() + input.speaker * m;
        if (input.filter.empty()) {
            input.kernel->addFieldsInMyCoords(scratch.local.data(), nPoints, n, input.chain.data(), sums);
            continue;
        }
        if (scratch.field.size() < m) {
            scratch.field.resize(m);
            scratch.product.resize(m);
        }
        input.kernel->fieldsInMyCoords(scratch.local.data(), nPoints, n, scratch.field.data());
        FieldProducts::multiply(input.filter.data(), scratch.field.data(), scratch.product.data(), nPoints, n);
        FieldProducts::multiplyAdd(input.chain.data(), scratch.product.data(), sums, nPoints, n);
    }
    const std::size_t perPoint = m_nSpeakers * n;
    for (std::size_t s = 0; s < m_nSpeakers; ++s)
        for (std::size_t i = 0; i < nPoints; ++i)
            std::copy_n(scratch.sums.data() + s * m + i * n, n, out + i * perPoint + s * n);
}

} // namespace Zan
