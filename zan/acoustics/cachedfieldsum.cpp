#include "zan/acoustics/cachedfieldsum.h"

#include "zan/acoustics/fieldproducts_p.h"
#include "zan/acoustics/placedpoints_p.h"
#include "zan/acoustics/radiator.h"
#include "zan/acoustics/radiatorfieldkernel.h"
#include "zan/response/serialfilter.h"

#include <algorithm>

namespace Zan {

namespace {

// Points per pass: about this many values of one radiator (a map's block of points in one pass at a
// third of an octave: passes of fewer points cost nearly as much each).
constexpr std::size_t PassValues = 1024;
// The piston kernels take points four at a time: a pass of a multiple of four leaves none to take alone.
constexpr std::size_t PointLanes = 4;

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
                        {},
                        i == 0};
            if (const Filter *filter = radiator->internalFilter().get())
                input.filter = responseOf(*filter, omegas);
            m_inputs.push_back(std::move(input));
        }
        if (speaker.radiators.empty())
            m_silentSpeakers.push_back(s);
    }
}

CachedFieldSum::~CachedFieldSum() = default;

void CachedFieldSum::speakerFieldsAt(const Point &p, std::complex<double> *out) const
{
    speakerFieldsAt(&p, 1, out);
}

std::size_t CachedFieldSum::passPoints(std::size_t nPoints) const
{
    const std::size_t passes = std::max<std::size_t>(1, (nPoints + m_passPoints - 1) / m_passPoints);
    const std::size_t even = (nPoints + passes - 1) / passes;
    return (even + PointLanes - 1) / PointLanes * PointLanes;
}

void CachedFieldSum::speakerFieldsAt(const Point *p, std::size_t nPoints, std::complex<double> *out) const
{
    // A pass's sums, kept per thread so that points allocate nothing, then put point after point.
    thread_local std::vector<std::complex<double>> sums;
    const std::size_t n = m_nOmegas;
    const std::size_t perPoint = m_nSpeakers * n;
    const std::size_t pass = passPoints(nPoints);
    for (std::size_t first = 0; first < nPoints; first += pass) {
        const std::size_t count = std::min(pass, nPoints - first);
        const std::size_t m = count * n;
        if (sums.size() < m_nSpeakers * m)
            sums.resize(m_nSpeakers * m);
        passSumsAt(p + first, count, sums.data(), m);
        std::complex<double> *to = out + first * perPoint;
        for (std::size_t s = 0; s < m_nSpeakers; ++s)
            for (std::size_t i = 0; i < count; ++i)
                std::copy_n(sums.data() + s * m + i * n, n, to + i * perPoint + s * n);
    }
}

void CachedFieldSum::speakerSumsAt(const Point *p, std::size_t nPoints, std::complex<double> *sums) const
{
    const std::size_t stride = nPoints * m_nOmegas;
    const std::size_t pass = passPoints(nPoints);
    for (std::size_t first = 0; first < nPoints; first += pass)
        passSumsAt(p + first, std::min(pass, nPoints - first), sums + first * m_nOmegas, stride);
}

void CachedFieldSum::passSumsAt(const Point *p, std::size_t nPoints, std::complex<double> *out, std::size_t speakerStride) const
{
    const std::size_t n = m_nOmegas;
    const std::size_t m = nPoints * n;
    // The points in a radiator's coordinates and the fields of the radiators with an internal filter, for
    // the points a thread evaluates at a time; kept, so that points allocate nothing. A speaker's first
    // input writes its sums, the others add to them; a radiator without a filter adds its field times the
    // chain where it makes it.
    struct Scratch
    {
        std::vector<Point> inSpeaker, local;
        std::vector<std::complex<double>> field;
    };
    thread_local Scratch scratch;
    if (scratch.local.size() < nPoints) {
        scratch.inSpeaker.resize(nPoints);
        scratch.local.resize(nPoints);
    }
    for (std::size_t s : m_silentSpeakers)
        std::fill_n(out + s * speakerStride, m, std::complex<double>());
    // The points in a speaker's coordinates once for all its inputs, which come one speaker after another.
    std::size_t placedSpeaker = m_nSpeakers;
    for (const Input &input : m_inputs) {
        if (input.speaker != placedSpeaker) {
            placePoints(input.speakerPlacement, p, nPoints, scratch.inSpeaker.data());
            placedSpeaker = input.speaker;
        }
        placePoints(input.radiatorPlacement, scratch.inSpeaker.data(), nPoints, scratch.local.data());
        std::complex<double> *sums = out + input.speaker * speakerStride;
        if (input.filter.empty()) {
            if (input.firstOfSpeaker)
                input.kernel->setFieldsInMyCoords(scratch.local.data(), nPoints, n, input.chain.data(), sums);
            else
                input.kernel->addFieldsInMyCoords(scratch.local.data(), nPoints, n, input.chain.data(), sums);
            continue;
        }
        if (scratch.field.size() < m)
            scratch.field.resize(m);
        input.kernel->fieldsInMyCoords(scratch.local.data(), nPoints, n, scratch.field.data());
        (input.firstOfSpeaker ? FieldProducts::multiplyTwice : FieldProducts::multiplyAddTwice)(
            input.chain.data(), input.filter.data(), scratch.field.data(), sums, nPoints, n);
    }
}

} // namespace Zan
