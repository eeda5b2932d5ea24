#include "zan/acoustics/cachedfieldsum.h"

#include "zan/acoustics/radiator.h"
#include "zan/acoustics/radiatorfieldkernel.h"
#include "zan/response/serialfilter.h"

#include <algorithm>

namespace Zan {

namespace {

// Points per pass: about this many values of one radiator.
constexpr std::size_t PassValues = 256;
// The factors of an input are kept repeated for as many points as give about this many values, so that
// the products run over several points at once; few, since a band's cache may hold a short list of
// frequencies for each of many inputs.
constexpr std::size_t RepeatValues = 32;

std::vector<std::complex<double>> responseOf(const Filter &filter, const std::vector<double> &omegas)
{
    std::vector<std::complex<double>> response;
    response.reserve(omegas.size());
    for (double omega : omegas)
        response.push_back(filter.valueAt(omega));
    return response;
}

// out[i stride + k] = (Add: +=) a[k] * b[i n + k] for i < nPoints, k < n with the plain formula of
// std::complex's operator*, in loops that vectorize; false where a product came out NaN in both parts
// (the operator would have looked for infinities there).
template <bool Add>
inline __attribute__((always_inline)) bool plainProducts(const std::complex<double> *a, const std::complex<double> *b,
                                                         std::complex<double> *out, std::size_t nPoints, std::size_t n,
                                                         std::size_t stride)
{
    const double *x = reinterpret_cast<const double *>(a);
    int bothNan = 0;
    for (std::size_t i = 0; i < nPoints; ++i) {
        const double *y = reinterpret_cast<const double *>(b + i * n);
        double *z = reinterpret_cast<double *>(out + i * stride);
        for (std::size_t k = 0; k < n; ++k) {
            const double re = x[2 * k] * y[2 * k] - x[2 * k + 1] * y[2 * k + 1];
            const double im = x[2 * k] * y[2 * k + 1] + x[2 * k + 1] * y[2 * k];
            if constexpr (Add) {
                z[2 * k] += re;
                z[2 * k + 1] += im;
            } else {
                z[2 * k] = re;
                z[2 * k + 1] = im;
            }
            bothNan |= (re != re) & (im != im);
        }
    }
    return !bothNan;
}

// Compiled for AVX2 as well, but without fused multiply-adds: the products must round as the system's own.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define CORVANA_PRODUCT_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CORVANA_PRODUCT_CLONES
#endif

// out[i n + k] = a[k] * b[i n + k] for i < nPoints, k < n, as std::complex's operator* gives them; the
// operator does it all again where the plain formula cannot.
CORVANA_PRODUCT_CLONES void multiply(const std::complex<double> *a, const std::complex<double> *b,
                                     std::complex<double> *out, std::size_t nPoints, std::size_t n)
{
    if (!plainProducts<false>(a, b, out, nPoints, n, n))
        for (std::size_t i = 0; i < nPoints; ++i)
            for (std::size_t k = 0; k < n; ++k)
                out[i * n + k] = a[k] * b[i * n + k];
}

// sum[i stride + k] += a[k] * b[i n + k] by the plain formula; false, with the sums left half done, where
// that needs the operator.
CORVANA_PRODUCT_CLONES bool multiplyAdd(const std::complex<double> *a, const std::complex<double> *b,
                                        std::complex<double> *sum, std::size_t nPoints, std::size_t n, std::size_t stride)
{
    return plainProducts<true>(a, b, sum, nPoints, n, stride);
}

// The values count times in a row.
std::vector<std::complex<double>> repeated(const std::vector<std::complex<double>> &values, std::size_t count)
{
    std::vector<std::complex<double>> out;
    out.reserve(values.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out.insert(out.end(), values.begin(), values.end());
    return out;
}

} // namespace

CachedFieldSum::CachedFieldSum(const AudioSystem &system, const std::vector<double> &omegas, const KernelOf &kernelOf)
    : m_nOmegas(omegas.size())
    , m_nSpeakers(system.speakers().size())
    , m_passPoints(omegas.empty() ? PassValues : std::max<std::size_t>(1, PassValues / omegas.size()))
    , m_repeatPoints(std::min(m_passPoints, omegas.empty() ? 1 : std::max<std::size_t>(1, RepeatValues / omegas.size())))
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
            input.chain = repeated(input.chain, m_repeatPoints);
            input.filter = repeated(input.filter, m_repeatPoints);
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
    for (std::size_t first = 0; first < nPoints; first += m_passPoints) {
        const std::size_t count = std::min(m_passPoints, nPoints - first);
        if (!passFieldsAt(p + first, count, out + first * perPoint, false))
            passFieldsAt(p + first, count, out + first * perPoint, true);
    }
}

bool CachedFieldSum::passFieldsAt(const Point *p, std::size_t nPoints, std::complex<double> *out, bool plain) const
{
    const std::size_t n = m_nOmegas;
    const std::size_t m = nPoints * n;
    // The points in a radiator's coordinates, its fields there, their products with the filter and the
    // speakers' sums, speaker after speaker, for the points a thread evaluates at a time; kept, so that
    // points allocate nothing. With the sums of a speaker in one row and the factors repeated for every
    // point of a pass, each product is one run over the whole pass.
    struct Scratch
    {
        std::vector<Point> local;
        std::vector<std::complex<double>> field, product, sums;
    };
    thread_local Scratch scratch;
    if (scratch.local.size() < nPoints)
        scratch.local.resize(nPoints);
    if (scratch.field.size() < m) {
        scratch.field.resize(m);
        scratch.product.resize(m);
    }
    if (scratch.sums.size() < m_nSpeakers * m)
        scratch.sums.resize(m_nSpeakers * m);
    std::fill(scratch.sums.begin(), scratch.sums.begin() + static_cast<std::ptrdiff_t>(m_nSpeakers * m), std::complex<double>());
    for (const Input &input : m_inputs) {
        std::complex<double> *field = scratch.field.data();
        for (std::size_t i = 0; i < nPoints; ++i)
            scratch.local[i] = input.radiatorPlacement.transformPoint(input.speakerPlacement.transformPoint(p[i]));
        input.kernel->fieldsInMyCoords(scratch.local.data(), nPoints, n, field);
        // Runs of the repeated factors' length, the last one shorter.
        const std::size_t run = m_repeatPoints * n;
        if (!input.filter.empty()) {
            // Each part's products commute exactly, so the order of the factors does not matter.
            for (std::size_t first = 0; first < m; first += run)
                multiply(input.filter.data(), field + first, scratch.product.data() + first, 1, std::min(run, m - first));
            field = scratch.product.data();
        }
        std::complex<double> *sums = scratch.sums.data() + input.speaker * m;
        if (!plain) {
            for (std::size_t first = 0; first < m; first += run)
                if (!multiplyAdd(input.chain.data(), field + first, sums + first, 1, std::min(run, m - first), 0))
                    return false;
            continue;
        }
        for (std::size_t j = 0; j < m; ++j)
            sums[j] += input.chain[j % run] * field[j];
    }
    const std::size_t perPoint = m_nSpeakers * n;
    for (std::size_t s = 0; s < m_nSpeakers; ++s)
        for (std::size_t i = 0; i < nPoints; ++i)
            std::copy_n(scratch.sums.data() + s * m + i * n, n, out + i * perPoint + s * n);
    return true;
}

} // namespace Zan
