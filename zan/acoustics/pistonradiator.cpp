#include "zan/acoustics/pistonradiator.h"

#include "zan/acoustics/fieldmath_p.h"
#include "zan/acoustics/fieldproducts_p.h"
#include "zan/acoustics/pistondirectivity.h"
#include "zan/acoustics/pistondirectivity_p.h"
#include "zan/acoustics/radiatorenvironment.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/logfrequencyset.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <iostream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include <QtGlobal>

namespace Zan {

namespace {

constexpr double HalfPi = 1.57079632679489661923;
constexpr double MaxCorrection = 1e6;

double zeroIfNan(double x)
{
    return std::isnan(x) ? 0.0 : x;
}

// magnitude e^(i phase); the parts that come out as NaN (at r = 0) become 0.
std::complex<double> wave(double phase, double magnitude)
{
    const std::complex<double> unit = unitPhasor(phase);
    return {zeroIfNan(magnitude * unit.real()), zeroIfNan(magnitude * unit.imag())};
}

bool bitsSet(double mask)
{
    std::uint64_t bits;
    std::memcpy(&bits, &mask, sizeof bits);
    return bits != 0;
}

// What every value of a point needs: its distance, the sine of its angle off the axis and 1 / r.
PistonRadiator::PassGeometry passGeometry(const Point &p)
{
    const double across = p.y * p.y + p.z * p.z;
    const double r = std::sqrt(p.x * p.x + across);
    return {r, r > 1e-7 ? std::sqrt(across) / r : 0.0, 1.0 / r};
}

// Per frequency, its wave number and two series whose coefficients hold the frequency's own powers, so
// that a value takes the powers of its point's r and sin^2 theta, which every frequency shares: the
// damping step times the source strength, scale e^(-rateStep r) = sum of scale (-rateStep)^m / m! r^m,
// and the directivity below SmallArgumentEnd, 2 J1(x) / x = sum of (-(k a / 2)^2)^m / (m! (m + 1)!)
// sin^2m theta.
constexpr int StepTerms = 11;
constexpr int DirectivityTerms = 14, ShortDirectivityTerms = 10;
// Below it (k a sin(theta)) the directivity's series: its terms fall below 1e-18 by m = 14 and add up
// without much cancellation there, within a few units in the last place, and cheaper than the table's
// interval lookup.
constexpr double SmallArgumentEnd = 3.0;
constexpr int KRow = 0, StepRow = 1, DirectivityRow = StepRow + StepTerms, SeriesRows = DirectivityRow + DirectivityTerms;

// The directivity's power series is taken to this many terms before it is shortened; where it is, its
// terms beyond lie below 1e-24.
constexpr int LongDirectivityTerms = 16;

// The shifted Chebyshev polynomials T*_m (u) = T_m(2 u - 1) for m < LongDirectivityTerms, lowest power
// first: T*_(m+1) = 2 (2 u - 1) T*_m - T*_(m-1).
using ChebyshevTable = std::array<std::array<long double, LongDirectivityTerms>, LongDirectivityTerms>;

// With the reciprocals the series' recurrences take, so that the terms of a band cost no divisions.
struct SeriesTables
{
    ChebyshevTable chebyshev{};
    // 1 / T*_m's highest coefficient, 1 / m and 1 / (m (m + 1)).
    std::array<long double, LongDirectivityTerms> highest{}, inverse{}, inverseProduct{};
};

const SeriesTables &seriesTables()
{
    static const SeriesTables tables = [] {
        SeriesTables s;
        ChebyshevTable &t = s.chebyshev;
        t[0][0] = 1.0L;
        t[1][0] = -1.0L;
        t[1][1] = 2.0L;
        for (int m = 1; m + 1 < LongDirectivityTerms; ++m)
            for (int i = 0; i <= m + 1; ++i)
                t[m + 1][i] = (i > 0 ? 4.0L * t[m][i - 1] : 0.0L) - 2.0L * t[m][i] - t[m - 1][i];
        for (int m = 1; m < LongDirectivityTerms; ++m) {
            s.highest[m] = 1.0L / t[m][m];
            s.inverse[m] = 1.0L / m;
            s.inverseProduct[m] = 1.0L / (static_cast<long double>(m) * (m + 1));
        }
        return s;
    }();
    return tables;
}

// The directivity's rows of a frequency, which depend on k a alone: the power series beyond its last term
// kept, then, where k a is below SmallArgumentEnd, economized on sin^2 theta in [0, 1] to
// ShortDirectivityTerms terms where that moves it by at most 1e-18 (the directivity there is 0.22 or
// more): each power above taken out through its shifted Chebyshev polynomial, which is at most 1 there,
// and the terms beyond the series' own (less than the next one twice over, as they fall by a factor of 10
// or more from there). Computed in long double.
std::array<double, DirectivityTerms> directivityRows(double kRadius)
{
    const SeriesTables &tables = seriesTables();
    const long double w = static_cast<long double>(kRadius) * kRadius / 4;
    std::array<long double, LongDirectivityTerms> a{};
    a[0] = 1.0L;
    for (int m = 1; m < LongDirectivityTerms; ++m)
        a[m] = a[m - 1] * -w * tables.inverseProduct[m];
    const ChebyshevTable &chebyshev = tables.chebyshev;
    constexpr long double Allowed = 1e-18L;
    // The last power taken out moves it by at least this much.
    bool shorter = kRadius >= 0.0 && kRadius < SmallArgumentEnd &&
                   std::fabs(a[ShortDirectivityTerms] * tables.highest[ShortDirectivityTerms]) <= Allowed;
    std::array<long double, LongDirectivityTerms> economized = a;
    if (shorter) {
        long double error = 2.0L * std::fabs(a[LongDirectivityTerms - 1] * w * tables.inverseProduct[LongDirectivityTerms - 1]);
        for (int m = LongDirectivityTerms - 1; m >= ShortDirectivityTerms; --m) {
            const long double share = economized[m] * tables.highest[m];
            error += std::fabs(share);
            for (int i = 0; i <= m; ++i)
                economized[i] -= share * chebyshev[m][i];
        }
        shorter = error <= Allowed;
    }
    std::array<double, DirectivityTerms> rows{};
    for (int m = 0; m < DirectivityTerms; ++m)
        rows[m] = static_cast<double>(shorter ? (m < ShortDirectivityTerms ? economized[m] : 0.0L) : a[m]);
    return rows;
}

// directivityRows, kept per thread by the bits of k a: the pistons of a system are mostly of a few sizes
// and a band's cache asks every one of them for the same frequencies, so most are computed once.
const std::array<double, DirectivityTerms> &knownDirectivityRows(double kRadius)
{
    thread_local std::unordered_map<std::uint64_t, std::array<double, DirectivityTerms>> known;
    std::uint64_t key;
    std::memcpy(&key, &kRadius, sizeof key);
    const auto found = known.find(key);
    if (found != known.end())
        return found->second;
    // A bound on what a long session of bands and sizes can leave behind.
    if (known.size() >= 4096)
        known.clear();
    return known.emplace(key, directivityRows(kRadius)).first->second;
}

// A frequency's rows, the series' coefficients computed in long double.
std::array<double, SeriesRows> seriesCoefficients(double k, double scale, double rateStep, double kRadius)
{
    static_assert(StepTerms <= LongDirectivityTerms, "the tables' reciprocals serve both series");
    const SeriesTables &tables = seriesTables();
    std::array<double, SeriesRows> c{};
    c[KRow] = k;
    long double step = scale;
    for (int m = 0; m < StepTerms; ++m) {
        c[StepRow + m] = static_cast<double>(step);
        if (m + 1 < StepTerms)
            step *= -static_cast<long double>(rateStep) * tables.inverse[m + 1];
    }
    const std::array<double, DirectivityTerms> &directivity = knownDirectivityRows(kRadius);
    std::copy(directivity.begin(), directivity.end(), c.begin() + DirectivityRow);
    return c;
}

#ifdef CORVANA_DIRECTIVITY_AVX2
#define CORVANA_PISTON_AVX2 1
#define CORVANA_AVX2 __attribute__((target("avx2,fma")))
// The kernels' helpers, inlined whatever their size, so that a value's whole evaluation stays in registers.
#define CORVANA_AVX2_INLINE __attribute__((target("avx2,fma"), always_inline)) inline

bool avx2Available()
{
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
}

// The terms of a pass, padded to whole groups of four.
struct TermArrays
{
    const double *k, *rate, *scale, *kRadius, *outOfRange;
    // The damping rate less the first frequency's, baseRate.
    const double *rateStep;
    // The series' coefficients: row m of every frequency at lanes + m * padded; frequency j's rows, each
    // value four times, at quads + 4 * SeriesRows * j.
    const double *seriesLanes, *seriesQuads;
    // Per frequency, whether its directivity has the shorter series (its terms beyond are 0).
    const unsigned char *shortDirectivity;
    double baseRate;
    std::size_t n, padded;
};

template <typename Terms>
TermArrays termArraysOf(const Terms &t)
{
    return {t.k.data(), t.dampingRate.data(), t.scale.data(), t.kRadius.data(), t.outOfRange.data(), t.rateStep.data(),
            t.seriesLanes.data(), t.seriesQuads.data(), t.shortDirectivity.data(), t.dampingRate[0], t.omegas.size(), t.k.size()};
}

// c[0] + c[1] x + ... by Estrin's scheme, written out: pairs, then pairs of pairs, so that the chain of
// dependent operations grows with log2 of the degree, not with the degree.
CORVANA_AVX2_INLINE __m256d pair(const double *c, __m256d x)
{
    return _mm256_fmadd_pd(_mm256_set1_pd(c[1]), x, _mm256_set1_pd(c[0]));
}

// Degree 13.
CORVANA_AVX2_INLINE __m256d estrin14(const double *c, __m256d x)
{
    const __m256d x2 = _mm256_mul_pd(x, x), x4 = _mm256_mul_pd(x2, x2), x8 = _mm256_mul_pd(x4, x4);
    const __m256d r0 = _mm256_fmadd_pd(pair(c + 2, x), x2, pair(c, x));
    const __m256d r1 = _mm256_fmadd_pd(pair(c + 6, x), x2, pair(c + 4, x));
    const __m256d r2 = _mm256_fmadd_pd(pair(c + 10, x), x2, pair(c + 8, x));
    const __m256d r3 = pair(c + 12, x);
    return _mm256_fmadd_pd(_mm256_fmadd_pd(r3, x4, r2), x8, _mm256_fmadd_pd(r1, x4, r0));
}

// e^(-x) for 0 <= x < 700, four at a time: expNegativeKernel's reduction and series in fused operations.
CORVANA_AVX2_INLINE __m256d expNegative4(__m256d x)
{
    const __m256d shift = _mm256_set1_pd(FieldMathDetail::RoundingShift);
    const __m256d negative = _mm256_sub_pd(_mm256_setzero_pd(), x);
    const __m256d shifted = _mm256_fmadd_pd(negative, _mm256_set1_pd(1.4426950408889634), shift);
    const __m256d n = _mm256_sub_pd(shifted, shift);
    __m256d y = _mm256_fnmadd_pd(n, _mm256_set1_pd(0x1.62e42ffp-1), negative);
    y = _mm256_fnmadd_pd(n, _mm256_set1_pd(-4.2009150726810846e-11), y);
    // 1 / m! for m = 0 ... 13.
    static constexpr double c[] = {1.0,         1.0,          1.0 / 2,      1.0 / 6,        1.0 / 24,
                                   1.0 / 120,   1.0 / 720,    1.0 / 5040,   1.0 / 40320,    1.0 / 362880,
                                   1.0 / 3628800, 1.0 / 39916800, 1.0 / 479001600.0, 1.0 / 6227020800.0};
    const __m256d p = estrin14(c, y);
    const __m256i exponent = _mm256_slli_epi64(_mm256_add_epi64(_mm256_castpd_si256(shifted), _mm256_set1_epi64x(1023)), 52);
    return _mm256_mul_pd(p, _mm256_castsi256_pd(exponent));
}

// P vectors that take the same operations: the evaluations of P groups of four values interleaved step
// by step. Each step of one evaluation waits for the one before; the processor's scheduler, which takes
// the operations in program order, then finds the other evaluations' steps ready beside it.
template <int P>
struct Pack
{
    __m256d v[P];
};

template <int P>
CORVANA_AVX2_INLINE Pack<P> splat(__m256d x)
{
    Pack<P> r;
    for (int p = 0; p < P; ++p)
        r.v[p] = x;
    return r;
}

template <int P>
CORVANA_AVX2_INLINE Pack<P> splat(double x)
{
    return splat<P>(_mm256_set1_pd(x));
}

// op on each of the packs' vectors in turn.
template <int P, typename Op, typename... Packs>
CORVANA_AVX2_INLINE Pack<P> each(Op op, const Packs &...x)
{
    Pack<P> r;
    for (int p = 0; p < P; ++p)
        r.v[p] = op(x.v[p]...);
    return r;
}

struct Fmadd { CORVANA_AVX2_INLINE __m256d operator()(__m256d a, __m256d b, __m256d c) const { return _mm256_fmadd_pd(a, b, c); } };
struct Fnmadd { CORVANA_AVX2_INLINE __m256d operator()(__m256d a, __m256d b, __m256d c) const { return _mm256_fnmadd_pd(a, b, c); } };
struct Mul { CORVANA_AVX2_INLINE __m256d operator()(__m256d a, __m256d b) const { return _mm256_mul_pd(a, b); } };
struct Sub { CORVANA_AVX2_INLINE __m256d operator()(__m256d a, __m256d b) const { return _mm256_sub_pd(a, b); } };

template <int P>
CORVANA_AVX2_INLINE Pack<P> fmadd(const Pack<P> &a, const Pack<P> &b, const Pack<P> &c) { return each<P>(Fmadd(), a, b, c); }
template <int P>
CORVANA_AVX2_INLINE Pack<P> fnmadd(const Pack<P> &a, const Pack<P> &b, const Pack<P> &c) { return each<P>(Fnmadd(), a, b, c); }
template <int P>
CORVANA_AVX2_INLINE Pack<P> mul(const Pack<P> &a, const Pack<P> &b) { return each<P>(Mul(), a, b); }
template <int P>
CORVANA_AVX2_INLINE Pack<P> sub(const Pack<P> &a, const Pack<P> &b) { return each<P>(Sub(), a, b); }

// cos and sin for |theta| < 1e6, four at a time in each vector: unitPhasorKernel's reduction and series in
// fused operations, the series by Horner's rule: the pass interleaves up to four vectors, which then give it
// the parallel work, and Estrin's scheme would only add the powers' products and the registers to hold
// them.
template <int P>
CORVANA_AVX2_INLINE void unitPhasor(const Pack<P> &theta, Pack<P> &cosTheta, Pack<P> &sinTheta)
{
    const Pack<P> shift = splat<P>(FieldMathDetail::RoundingShift);
    const Pack<P> shifted = fmadd(theta, splat<P>(0.63661977236758134308), shift);
    const Pack<P> n = sub(shifted, shift);
    // pi/2 in two parts: each step's product is exact inside its fused operation, so the first step's
    // difference is the correctly rounded theta - n c1, and the parts' remainder (1.5e-33) times |n| < 2^20
    // lies below 2e-27.
    Pack<P> y = fnmadd(n, splat<P>(0x1.921fb54442d18p0), theta);
    y = fnmadd(n, splat<P>(0x1.1a62633145c07p-54), y);
    const Pack<P> z = mul(y, y);
    // sin y = y + y z S(z), cos y = C(z).
    static constexpr double sinSeries[] = {-1.0 / 6,        1.0 / 120,          -1.0 / 5040,           1.0 / 362880,
                                           -1.0 / 39916800, 1.0 / 6227020800.0, -1.0 / 1307674368000.0};
    static constexpr double cosSeries[] = {1.0,          -1.0 / 2,           1.0 / 24,           -1.0 / 720,
                                           1.0 / 40320,  -1.0 / 3628800,     1.0 / 479001600.0, -1.0 / 87178291200.0,
                                           1.0 / 20922789888000.0};
    Pack<P> sp = fmadd(splat<P>(sinSeries[6]), z, splat<P>(sinSeries[5]));
    Pack<P> c = fmadd(splat<P>(cosSeries[8]), z, splat<P>(cosSeries[7]));
    for (int k = 4; k >= 0; --k) {
        sp = fmadd(sp, z, splat<P>(sinSeries[k]));
        c = fmadd(c, z, splat<P>(cosSeries[k + 2]));
    }
    c = fmadd(c, z, splat<P>(cosSeries[1]));
    c = fmadd(c, z, splat<P>(cosSeries[0]));
    const Pack<P> s = fmadd(mul(y, z), sp, y);
    // The quadrant from the low bits of the shifted sum: odd ones swap sine and cosine, and the signs follow.
    const __m256i one = _mm256_set1_epi64x(1), two = _mm256_set1_epi64x(2);
    for (int p = 0; p < P; ++p) {
        const __m256i q = _mm256_castpd_si256(shifted.v[p]);
        // The blends take the sign bit alone.
        const __m256d odd = _mm256_castsi256_pd(_mm256_slli_epi64(q, 63));
        const __m256d sinPart = _mm256_blendv_pd(s.v[p], c.v[p], odd), cosPart = _mm256_blendv_pd(c.v[p], s.v[p], odd);
        sinTheta.v[p] = _mm256_xor_pd(sinPart, _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(q, two), 62)));
        cosTheta.v[p] =
            _mm256_xor_pd(cosPart, _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(q, one), two), 62)));
    }
}

// The damping step's series to r^10 holds where |rateStep r| <= RateStepEnd (the first term left out is
// below 3e-18 relative), to r^7 where it is <= ShortStepEnd (below 4e-18); both up to SeriesDistanceEnd,
// below which the powers of r stay finite.
constexpr double RateStepEnd = 0.125;
constexpr double ShortStepEnd = 0.025;
constexpr double SeriesDistanceEnd = 1e30;

// What the values of four points need whatever the frequency: distance, sine of the angle, 1 / r, the
// powers of r and of sin^2 theta the series take, 1 / r times the first frequency's damping, and the lanes
// whose exponent of that damping the kernel does not take.
struct Geometry4
{
    __m256d r, sinTheta, inverse;
    __m256d r2, r4, r8;
    __m256d sin2, sin4, sin8, sin16;
    __m256d nearAmplitude, baseOutside;
};

CORVANA_AVX2 inline Geometry4 geometry4(__m256d x, __m256d y, __m256d z, double baseRate)
{
    const __m256d across = _mm256_fmadd_pd(y, y, _mm256_mul_pd(z, z));
    const __m256d r = _mm256_sqrt_pd(_mm256_fmadd_pd(x, x, across));
    const __m256d away = _mm256_cmp_pd(r, _mm256_set1_pd(1e-7), _CMP_GT_OQ);
    const __m256d zero = _mm256_setzero_pd(), rate = _mm256_set1_pd(baseRate);
    const __m256d x0 = _mm256_mul_pd(rate, r);
    const __m256d taken = _mm256_and_pd(_mm256_cmp_pd(x0, zero, _CMP_GE_OQ), _mm256_cmp_pd(x0, _mm256_set1_pd(700.0), _CMP_LT_OQ));
    Geometry4 g;
    g.r = r;
    g.sinTheta = _mm256_and_pd(_mm256_div_pd(_mm256_sqrt_pd(across), r), away);
    g.inverse = _mm256_div_pd(_mm256_set1_pd(1.0), r);
    g.r2 = _mm256_mul_pd(r, r);
    g.r4 = _mm256_mul_pd(g.r2, g.r2);
    g.r8 = _mm256_mul_pd(g.r4, g.r4);
    g.sin2 = _mm256_mul_pd(g.sinTheta, g.sinTheta);
    g.sin4 = _mm256_mul_pd(g.sin2, g.sin2);
    g.sin8 = _mm256_mul_pd(g.sin4, g.sin4);
    g.sin16 = _mm256_mul_pd(g.sin8, g.sin8);
    g.nearAmplitude = _mm256_mul_pd(g.inverse, expNegative4(x0));
    g.baseOutside = _mm256_andnot_pd(taken, _mm256_cmp_pd(rate, zero, _CMP_NEQ_UQ));
    return g;
}

// A frequency's terms in every lane, for four points; its rows from one address, which stays in a register
// across the sums' stores.
struct OneFrequency
{
    const TermArrays &t;
    std::size_t j;
    const double *rows;

    OneFrequency(const TermArrays &terms, std::size_t frequency)
        : t(terms)
        , j(frequency)
        , rows(terms.seriesQuads + 4 * SeriesRows * frequency)
    {
    }

    CORVANA_AVX2_INLINE __m256d at(const double *terms) const { return _mm256_broadcast_sd(terms + j); }
    CORVANA_AVX2_INLINE __m256d row(int m) const { return _mm256_loadu_pd(rows + 4 * m); }
};

// Four frequencies' terms, one per lane, for one point.
struct FourFrequencies
{
    const TermArrays &t;
    std::size_t j;

    CORVANA_AVX2_INLINE __m256d at(const double *terms) const { return _mm256_loadu_pd(terms + j); }
    CORVANA_AVX2_INLINE __m256d row(int m) const { return _mm256_loadu_pd(t.seriesLanes + static_cast<std::size_t>(m) * t.padded + j); }
};

// Which series of the damping step every lane takes, where the caller knows it: each lane's own choice
// (PerLane), the one to r^7, the one to r^10.
enum class Steps { PerLane, Short, Long };

// One quantity of P groups' geometries.
template <int P>
CORVANA_AVX2_INLINE Pack<P> field(const Geometry4 *const *g, __m256d Geometry4::*quantity)
{
    Pack<P> r;
    for (int p = 0; p < P; ++p)
        r.v[p] = g[p]->*quantity;
    return r;
}

template <int P, typename Terms>
CORVANA_AVX2_INLINE Pack<P> pairOfRows(const Terms &f, int m, const Pack<P> &x)
{
    return fmadd(splat<P>(f.row(m + 1)), x, splat<P>(f.row(m)));
}

// The damping step's series times the source strength by Estrin's scheme on the points' powers of r: to
// r^10 where Long, else to r^7, which the longer one computes on its way (into shortOne).
template <bool Long, int P, typename Terms>
CORVANA_AVX2_INLINE Pack<P> stepSeries(const Terms &f, const Geometry4 *const *g, Pack<P> *shortOne = nullptr)
{
    const Pack<P> r = field<P>(g, &Geometry4::r), r2 = field<P>(g, &Geometry4::r2), r4 = field<P>(g, &Geometry4::r4);
    const Pack<P> q0 = fmadd(pairOfRows(f, StepRow + 2, r), r2, pairOfRows(f, StepRow, r));
    const Pack<P> q1 = fmadd(pairOfRows(f, StepRow + 6, r), r2, pairOfRows(f, StepRow + 4, r));
    const Pack<P> toSeventh = fmadd(q1, r4, q0);
    if constexpr (!Long) {
        return toSeventh;
    } else {
        if (shortOne)
            *shortOne = toSeventh;
        const Pack<P> q2 = fmadd(splat<P>(f.row(StepRow + 10)), r2, pairOfRows(f, StepRow + 8, r));
        return fmadd(q2, field<P>(g, &Geometry4::r8), toSeventh);
    }
}

// The directivity's series to sin^26 theta by Estrin's scheme on the points' powers of sin^2 theta; Short
// where the frequency's terms above sin^18 theta are 0: the same tree without them, which then gives the
// same bits (each of its sums with 0 gives its other term).
template <int P, bool Short, typename Terms>
CORVANA_AVX2_INLINE Pack<P> directivitySeries(const Terms &f, const Geometry4 *const *g)
{
    static_assert(ShortDirectivityTerms == 10, "the short tree ends at the pair of terms 8 and 9");
    constexpr int d = DirectivityRow;
    const Pack<P> u = field<P>(g, &Geometry4::sin2), u2 = field<P>(g, &Geometry4::sin4);
    const Pack<P> q0 = fmadd(pairOfRows(f, d + 2, u), u2, pairOfRows(f, d, u));
    const Pack<P> q1 = fmadd(pairOfRows(f, d + 6, u), u2, pairOfRows(f, d + 4, u));
    const Pack<P> u4 = field<P>(g, &Geometry4::sin8);
    if constexpr (Short) {
        return fmadd(pairOfRows(f, d + 8, u), field<P>(g, &Geometry4::sin16), fmadd(q1, u4, q0));
    } else {
        const Pack<P> q2 = fmadd(pairOfRows(f, d + 10, u), u2, pairOfRows(f, d + 8, u));
        const Pack<P> q3 = pairOfRows(f, d + 12, u);
        return fmadd(fmadd(q3, u4, q2), field<P>(g, &Geometry4::sin16), fmadd(q1, u4, q0));
    }
}

// The values of P groups at one frequency where the caller knows that every lane takes the series without
// checks (values4's series, without its tests), the groups' evaluations interleaved: the magnitudes, then
// the phasors times them.
template <Steps StepSeries, bool ShortDirectivity, int P>
CORVANA_AVX2_INLINE Pack<P> seriesAmplitudes(const OneFrequency &f, const Geometry4 *const *g)
{
    const Pack<P> steps = stepSeries<StepSeries == Steps::Long, P>(f, g);
    return mul(mul(field<P>(g, &Geometry4::nearAmplitude), steps), directivitySeries<P, ShortDirectivity>(f, g));
}

template <int P>
CORVANA_AVX2_INLINE void seriesPhasors(const OneFrequency &f, const Geometry4 *const *g, const Pack<P> &amplitude, Pack<P> &re,
                                       Pack<P> &im)
{
    const Pack<P> phase = fnmadd(splat<P>(f.row(KRow)), field<P>(g, &Geometry4::r), splat<P>(HalfPi));
    Pack<P> c, s;
    unitPhasor(phase, c, s);
    re = mul(c, amplitude);
    im = mul(s, amplitude);
}

struct Values4
{
    __m256d re, im;
    int special; // a bit per lane the value of which the plain evaluation gives
};

// The field of four values: each lane its own terms and geometry, so that a value has the same bits in
// whichever lane and pass it is computed: which series or function a lane takes follows from its own
// arguments alone, and a caller that knows the choice of every lane only skips the test. Lanes whose
// arguments the kernels do not take are marked; Checked false where the caller knows that every lane's
// frequency is in range and its distance finite and that every lane's absorption exponent and phase stay
// within the kernels (only the directivity's far lanes are marked then). SeriesOnly where every lane's
// k a sin(theta) lies below SmallArgumentEnd (the frequency's k a does): the series without the lanes'
// test. The damping is 1 / r times the first frequency's times the step's series in the lanes where
// |rateStep r| is within RateStepEnd and r within SeriesDistanceEnd (the shorter series within
// ShortStepEnd), else e^(-rate r) / r. The directivity's series takes its whole tree, which gives the
// shorter one's bits for a frequency that has it. seriesValues computes the same where the chunk knows
// the choices.
template <bool Checked = true, bool SeriesOnly = false, typename Terms>
CORVANA_AVX2 inline __attribute__((always_inline)) Values4 values4(const double *interval, const Terms &f, const Geometry4 &g)
{
    const Geometry4 *const one[1] = {&g};
    const TermArrays &t = f.t;
    const __m256d zero = _mm256_setzero_pd();
    __m256d amplitude;
    __m256d expOutside = zero;
    {
        const __m256d rate = f.at(t.rate);
        const __m256d x = _mm256_mul_pd(rate, g.r);
        const __m256d step = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_mul_pd(f.at(t.rateStep), g.r));
        const __m256d near = _mm256_cmp_pd(g.r, _mm256_set1_pd(SeriesDistanceEnd), _CMP_LE_OQ);
        const __m256d longLanes = _mm256_and_pd(_mm256_cmp_pd(step, _mm256_set1_pd(RateStepEnd), _CMP_LE_OQ), near);
        const __m256d shortLanes = _mm256_and_pd(_mm256_cmp_pd(step, _mm256_set1_pd(ShortStepEnd), _CMP_LE_OQ), near);
        const int longMask = _mm256_movemask_pd(longLanes);
        if (_mm256_movemask_pd(shortLanes) == 0xf) {
            amplitude = _mm256_mul_pd(g.nearAmplitude, stepSeries<false, 1>(f, one).v[0]);
        } else {
            __m256d series = zero;
            if (longMask != 0) {
                Pack<1> shortOne;
                const __m256d longOne = stepSeries<true, 1>(f, one, &shortOne).v[0];
                series = _mm256_mul_pd(g.nearAmplitude, _mm256_blendv_pd(longOne, shortOne.v[0], shortLanes));
            }
            if (longMask == 0xf) {
                amplitude = series;
            } else {
                const __m256d full = _mm256_mul_pd(g.inverse, _mm256_mul_pd(f.at(t.scale), expNegative4(x)));
                amplitude = longMask == 0 ? full : _mm256_blendv_pd(full, series, longLanes);
            }
        }
        if constexpr (Checked) {
            const __m256d expTaken = _mm256_and_pd(_mm256_cmp_pd(x, zero, _CMP_GE_OQ), _mm256_cmp_pd(x, _mm256_set1_pd(700.0), _CMP_LT_OQ));
            expOutside = _mm256_blendv_pd(_mm256_andnot_pd(expTaken, _mm256_cmp_pd(rate, zero, _CMP_NEQ_UQ)), g.baseOutside, longLanes);
        }
    }
    // Each lane takes the series where its argument is small, the table elsewhere; the table only when a
    // lane needs it.
    __m256d far = zero;
    __m256d directivity = directivitySeries<1, false>(f, one).v[0];
    if constexpr (!SeriesOnly) {
        const __m256d xd = _mm256_mul_pd(f.at(t.kRadius), g.sinTheta);
        const __m256d small = _mm256_and_pd(_mm256_cmp_pd(xd, zero, _CMP_GE_OQ), _mm256_cmp_pd(xd, _mm256_set1_pd(SmallArgumentEnd), _CMP_LT_OQ));
        if (_mm256_movemask_pd(small) != 0xf)
            directivity = _mm256_blendv_pd(PistonDirectivityDetail::nearDirectivity4(interval, xd, far), directivity, small);
    }
    amplitude = _mm256_mul_pd(amplitude, directivity);
    const __m256d phase = _mm256_fnmadd_pd(f.row(KRow), g.r, _mm256_set1_pd(HalfPi));
    Pack<1> c, s;
    unitPhasor(Pack<1>{{phase}}, c, s);
    const __m256d re = _mm256_mul_pd(c.v[0], amplitude);
    const __m256d im = _mm256_mul_pd(s.v[0], amplitude);
    if constexpr (!Checked)
        return {re, im, SeriesOnly ? 0 : _mm256_movemask_pd(far)};
    // A finite magnitude less itself is 0; infinities and NaN give NaN.
    const __m256d finite = _mm256_cmp_pd(_mm256_sub_pd(g.inverse, g.inverse), zero, _CMP_EQ_OQ);
    const __m256d phaseTaken = _mm256_and_pd(_mm256_cmp_pd(phase, _mm256_set1_pd(1e6), _CMP_LT_OQ),
                                             _mm256_cmp_pd(phase, _mm256_set1_pd(-1e6), _CMP_GT_OQ));
    const __m256d taken = _mm256_and_pd(finite, phaseTaken);
    const __m256d special = _mm256_or_pd(_mm256_or_pd(expOutside, far), _mm256_or_pd(f.at(t.outOfRange), _mm256_cmp_pd(taken, zero, _CMP_EQ_OQ)));
    return {re, im, _mm256_movemask_pd(special)};
}

// The lanes' geometries one by one, for the plain evaluation.
CORVANA_AVX2 inline void laneGeometries(const Geometry4 &g, PistonRadiator::PassGeometry *out)
{
    alignas(32) double r[4], sinTheta[4], inverse[4];
    _mm256_store_pd(r, g.r);
    _mm256_store_pd(sinTheta, g.sinTheta);
    _mm256_store_pd(inverse, g.inverse);
    for (int l = 0; l < 4; ++l)
        out[l] = {r[l], sinTheta[l], inverse[l]};
}

// Whether frequency j is in range and, at every distance up to farthest (> 0), its and the first
// frequency's absorption exponents rate r lie in [0, 700) and its phase pi/2 - k r in (-1e6, 1e6),
// computed as values4 computes them: each is correctly rounded, so monotonic in r, and then no lane of
// the frequency needs its checks.
CORVANA_AVX2 inline bool takesUnchecked(const TermArrays &t, std::size_t j, double farthest)
{
    const double rate = t.rate[j], k = t.k[j];
    return !bitsSet(t.outOfRange[j]) && rate >= 0.0 && rate * farthest < 700.0 && t.baseRate >= 0.0 &&
           t.baseRate * farthest < 700.0 && k >= 0.0 && std::fma(-k, farthest, HalfPi) > -1e6;
}

// The largest of the four distances, or 0 where any lane's distance is 0 or not finite (its 1 / r not
// finite).
CORVANA_AVX2 inline double farthestFinite(const Geometry4 &g)
{
    const __m256d finite = _mm256_cmp_pd(_mm256_sub_pd(g.inverse, g.inverse), _mm256_setzero_pd(), _CMP_EQ_OQ);
    if (_mm256_movemask_pd(finite) != 0xf)
        return 0.0;
    const __m128d half = _mm_max_pd(_mm256_castpd256_pd128(g.r), _mm256_extractf128_pd(g.r, 1));
    return _mm_cvtsd_f64(_mm_max_sd(half, _mm_unpackhi_pd(half, half)));
}

// Keeps the compiler from fusing the products that made x into the sum x goes to: the sums must round as
// the composite's and the system's own.
CORVANA_AVX2 inline void unfused(__m256d &x)
{
    __asm__("" : "+x"(x));
}

// Writes each value to its place in out.
struct StoreValues
{
    double *out;
    std::size_t n;

    // Points i ... i + 3 at frequency j.
    CORVANA_AVX2_INLINE void points4(std::size_t i, std::size_t j, __m256d re, __m256d im) const
    {
        const __m256d lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
        _mm_storeu_pd(out + 2 * (i * n + j), _mm256_castpd256_pd128(lo));
        _mm_storeu_pd(out + 2 * ((i + 1) * n + j), _mm256_castpd256_pd128(hi));
        _mm_storeu_pd(out + 2 * ((i + 2) * n + j), _mm256_extractf128_pd(lo, 1));
        _mm_storeu_pd(out + 2 * ((i + 3) * n + j), _mm256_extractf128_pd(hi, 1));
    }

    // Point i at frequencies j ... j + count - 1.
    CORVANA_AVX2 void frequencies4(std::size_t i, std::size_t j, std::size_t count, __m256d re, __m256d im) const
    {
        const __m256d lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
        const __m256d first = _mm256_permute2f128_pd(lo, hi, 0x20), second = _mm256_permute2f128_pd(lo, hi, 0x31);
        double *at = out + 2 * (i * n + j);
        if (count == 4) {
            _mm256_storeu_pd(at, first);
            _mm256_storeu_pd(at + 4, second);
            return;
        }
        alignas(32) double both[8];
        _mm256_store_pd(both, first);
        _mm256_store_pd(both + 4, second);
        std::copy(both, both + 2 * count, at);
    }
};

// Adds each value, times its frequency's factor where there is one, to its place in sum: the composite's
// and the system's sums without a block of values in between. The products as std::complex's operator*
// gives them.
struct AddValues
{
    double *sum;
    std::size_t n;
    const std::complex<double> *factor; // null: the values themselves

    // re + i im times the factors' (fRe + i fIm), lane by lane; lanes with a NaN part by the operator.
    CORVANA_AVX2_INLINE void multiply(__m256d &re, __m256d &im, __m256d fRe, __m256d fIm, const std::complex<double> *f,
                               std::size_t fStep, std::size_t lanes) const
    {
        __m256d rr = _mm256_mul_pd(re, fRe), ii = _mm256_mul_pd(im, fIm);
        __m256d ri = _mm256_mul_pd(re, fIm), ir = _mm256_mul_pd(im, fRe);
        unfused(rr);
        unfused(ii);
        unfused(ri);
        unfused(ir);
        const __m256d pRe = _mm256_sub_pd(rr, ii), pIm = _mm256_add_pd(ri, ir);
        const int nan = _mm256_movemask_pd(_mm256_or_pd(_mm256_cmp_pd(pRe, pRe, _CMP_UNORD_Q), _mm256_cmp_pd(pIm, pIm, _CMP_UNORD_Q)));
        if (nan & ((1 << lanes) - 1)) {
            alignas(32) double vRe[4], vIm[4], outRe[4], outIm[4];
            _mm256_store_pd(vRe, re);
            _mm256_store_pd(vIm, im);
            _mm256_store_pd(outRe, pRe);
            _mm256_store_pd(outIm, pIm);
            for (std::size_t l = 0; l < lanes; ++l)
                if (nan & (1 << l)) {
                    const std::complex<double> p = FieldProducts::byOperator(f[l * fStep], {vRe[l], vIm[l]});
                    outRe[l] = p.real();
                    outIm[l] = p.imag();
                }
            re = _mm256_load_pd(outRe);
            im = _mm256_load_pd(outIm);
            return;
        }
        re = pRe;
        im = pIm;
    }

    // Four points' values at frequency j times its factor, as they are added.
    CORVANA_AVX2_INLINE void weighted4(std::size_t j, __m256d &re, __m256d &im) const
    {
        if (factor) {
            const double *f = reinterpret_cast<const double *>(factor + j);
            multiply(re, im, _mm256_broadcast_sd(f), _mm256_broadcast_sd(f + 1), factor + j, 0, 4);
        } else {
            unfused(re);
            unfused(im);
        }
    }

    CORVANA_AVX2_INLINE void points4(std::size_t i, std::size_t j, __m256d re, __m256d im) const
    {
        weighted4(j, re, im);
        const __m256d lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
        add(sum + 2 * (i * n + j), _mm256_castpd256_pd128(lo));
        add(sum + 2 * ((i + 1) * n + j), _mm256_castpd256_pd128(hi));
        add(sum + 2 * ((i + 2) * n + j), _mm256_extractf128_pd(lo, 1));
        add(sum + 2 * ((i + 3) * n + j), _mm256_extractf128_pd(hi, 1));
    }

    CORVANA_AVX2_INLINE static void add(double *at, __m128d v)
    {
        _mm_storeu_pd(at, _mm_add_pd(_mm_loadu_pd(at), v));
    }

    CORVANA_AVX2 void frequencies4(std::size_t i, std::size_t j, std::size_t count, __m256d re, __m256d im) const
    {
        if (factor) {
            alignas(32) double fRe[4] = {}, fIm[4] = {};
            for (std::size_t l = 0; l < count; ++l) {
                fRe[l] = factor[j + l].real();
                fIm[l] = factor[j + l].imag();
            }
            multiply(re, im, _mm256_load_pd(fRe), _mm256_load_pd(fIm), factor + j, 1, count);
        } else {
            unfused(re);
            unfused(im);
        }
        const __m256d lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
        const __m256d first = _mm256_permute2f128_pd(lo, hi, 0x20), second = _mm256_permute2f128_pd(lo, hi, 0x31);
        double *at = sum + 2 * (i * n + j);
        if (count == 4) {
            _mm256_storeu_pd(at, _mm256_add_pd(_mm256_loadu_pd(at), first));
            _mm256_storeu_pd(at + 4, _mm256_add_pd(_mm256_loadu_pd(at + 4), second));
            return;
        }
        alignas(32) double both[8];
        _mm256_store_pd(both, first);
        _mm256_store_pd(both + 4, second);
        for (std::size_t l = 0; l < 2 * count; ++l)
            at[l] += both[l];
    }
};

// Adds two pistons' values to one sum in one pass, the first's before the second's, each times its own
// factor: the sums as the two pistons' passes one after the other give them.
struct AddPairValues
{
    AddValues first, second;

    CORVANA_AVX2_INLINE void points4(std::size_t i, std::size_t j, __m256d re, __m256d im, __m256d re2, __m256d im2) const
    {
        first.weighted4(j, re, im);
        second.weighted4(j, re2, im2);
        const __m256d lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
        const __m256d lo2 = _mm256_unpacklo_pd(re2, im2), hi2 = _mm256_unpackhi_pd(re2, im2);
        double *sum = first.sum;
        const std::size_t n = first.n;
        add(sum + 2 * (i * n + j), _mm256_castpd256_pd128(lo), _mm256_castpd256_pd128(lo2));
        add(sum + 2 * ((i + 1) * n + j), _mm256_castpd256_pd128(hi), _mm256_castpd256_pd128(hi2));
        add(sum + 2 * ((i + 2) * n + j), _mm256_extractf128_pd(lo, 1), _mm256_extractf128_pd(lo2, 1));
        add(sum + 2 * ((i + 3) * n + j), _mm256_extractf128_pd(hi, 1), _mm256_extractf128_pd(hi2, 1));
    }

    CORVANA_AVX2_INLINE static void add(double *at, __m128d v, __m128d v2)
    {
        _mm_storeu_pd(at, _mm_add_pd(_mm_add_pd(_mm_loadu_pd(at), v), v2));
    }
};

// A pair's values summed as a block of values holds them (the first's product added to a zero, then the
// second's), and that sum times the chain's factor added to (add) or written into the chain's sum: what a
// composite of one pair does with its block and its input's chain, without the block. The factors' sums
// are not used. Whether it adds is asked per group rather than made a second pass, which the processor's
// caches would then hold beside the first.
struct PairTimesValues
{
    AddValues first, second, chain;
    bool add;

    CORVANA_AVX2_INLINE void points4(std::size_t i, std::size_t j, __m256d re, __m256d im, __m256d re2, __m256d im2) const
    {
        first.weighted4(j, re, im);
        second.weighted4(j, re2, im2);
        const __m256d zero = _mm256_setzero_pd();
        __m256d wRe = _mm256_add_pd(_mm256_add_pd(zero, re), re2), wIm = _mm256_add_pd(_mm256_add_pd(zero, im), im2);
        if (add) {
            chain.points4(i, j, wRe, wIm);
        } else {
            chain.weighted4(j, wRe, wIm);
            StoreValues{chain.sum, chain.n}.points4(i, j, wRe, wIm);
        }
    }
};

// Puts the plain evaluation's values into the lanes marked special: lane l's value is slow(l).
template <typename Slow>
CORVANA_AVX2 inline void replaceSpecialLanes(Values4 &v, std::size_t lanes, const Slow &slow)
{
    alignas(32) double re[4], im[4];
    _mm256_store_pd(re, v.re);
    _mm256_store_pd(im, v.im);
    for (std::size_t l = 0; l < lanes; ++l)
        if (v.special & (1 << l)) {
            const std::complex<double> x = slow(l);
            re[l] = x.real();
            im[l] = x.imag();
        }
    v.re = _mm256_load_pd(re);
    v.im = _mm256_load_pd(im);
}

// What a chunk's values at a frequency need: lane checks; none; none, and neither the directivity table
// nor the full damping either, with the damping step's shorter or longer series in every lane, and the
// directivity's shorter series where the frequency has one.
enum ChunkChecks : unsigned char {
    LaneChecks,
    NoChecks,
    NoChecksSeriesShort,
    NoChecksSeriesLong,
    ShortDirectivity = 4,
    NoChecksSeriesShortShort = NoChecksSeriesShort | ShortDirectivity,
    NoChecksSeriesLongShort = NoChecksSeriesLong | ShortDirectivity
};

bool takesSeries(unsigned char checks)
{
    return checks >= NoChecksSeriesShort;
}

// The values of P groups at one frequency whose chunk takes the series (takesSeries).
template <int P>
CORVANA_AVX2_INLINE void seriesValues(unsigned char checks, const OneFrequency &f, const Geometry4 *const *g, Pack<P> &re, Pack<P> &im)
{
    switch (checks) {
    case NoChecksSeriesShort:
        return seriesPhasors<P>(f, g, seriesAmplitudes<Steps::Short, false, P>(f, g), re, im);
    case NoChecksSeriesLong:
        return seriesPhasors<P>(f, g, seriesAmplitudes<Steps::Long, false, P>(f, g), re, im);
    case NoChecksSeriesShortShort:
        return seriesPhasors<P>(f, g, seriesAmplitudes<Steps::Short, true, P>(f, g), re, im);
    default:
        return seriesPhasors<P>(f, g, seriesAmplitudes<Steps::Long, true, P>(f, g), re, im);
    }
}

// The geometries of groups groups of four points and, per frequency, the checks the chunk's values need.
CORVANA_AVX2 inline void chunkGeometries(const TermArrays &t, const Point *p, std::size_t groups, Geometry4 *geometries,
                                         unsigned char *unchecked)
{
    double farthest = 0.0;
    bool finite = true;
    for (std::size_t c = 0; c < groups; ++c) {
        const Point *q = p + 4 * c;
        geometries[c] = geometry4(_mm256_set_pd(q[3].x, q[2].x, q[1].x, q[0].x), _mm256_set_pd(q[3].y, q[2].y, q[1].y, q[0].y),
                                  _mm256_set_pd(q[3].z, q[2].z, q[1].z, q[0].z), t.baseRate);
        const double f = farthestFinite(geometries[c]);
        finite = finite && f > 0.0;
        farthest = std::max(farthest, f);
    }
    for (std::size_t j = 0; j < t.n; ++j) {
        // Monotonic in r as above, so that no lane's |rateStep r| exceeds the chunk's bound; sin(theta)
        // lies in [0, 1].
        const double stepBound = std::fabs(t.rateStep[j]) * farthest;
        const bool seriesOnly = t.kRadius[j] >= 0.0 && t.kRadius[j] < SmallArgumentEnd && farthest <= SeriesDistanceEnd;
        // The frequency's own choice of its directivity's series, whatever the chunk.
        const unsigned char directivity = t.shortDirectivity[j] ? ShortDirectivity : 0;
        if (!finite || !takesUnchecked(t, j, farthest))
            unchecked[j] = LaneChecks;
        else if (seriesOnly && stepBound <= ShortStepEnd)
            unchecked[j] = NoChecksSeriesShort | directivity;
        else if (seriesOnly && stepBound <= RateStepEnd)
            unchecked[j] = NoChecksSeriesLong | directivity;
        else
            unchecked[j] = NoChecks;
    }
}

// The values of a group of four points at frequency j, the plain evaluation's in the special lanes.
template <typename Slow>
CORVANA_AVX2 inline __attribute__((always_inline)) Values4 groupValues(const double *interval, const TermArrays &t, std::size_t j,
                                                                       unsigned char checks, const Geometry4 &g, bool &lanesKnown,
                                                                       PistonRadiator::PassGeometry *lanes, const Slow &slow)
{
    const OneFrequency f{t, j};
    if (takesSeries(checks)) {
        const Geometry4 *const one[1] = {&g};
        Pack<1> re, im;
        seriesValues<1>(checks, f, one, re, im);
        return {re.v[0], im.v[0], 0};
    }
    Values4 v = checks == NoChecks ? values4<false>(interval, f, g) : values4(interval, f, g);
    if (v.special) {
        if (!lanesKnown) {
            laneGeometries(g, lanes);
            lanesKnown = true;
        }
        replaceSpecialLanes(v, 4, [&](std::size_t l) { return slow(j, lanes[l]); });
    }
    return v;
}

// The field of nPoints points for the terms' n frequencies, handed to the sink point after point: four
// points at a time over each frequency, the points left over four frequencies at a time. slow(j, geometry)
// gives the values the kernels do not take.
template <typename Sink, typename Slow>
CORVANA_AVX2 void pistonFieldsAvx2(const TermArrays &t, const Point *p, std::size_t nPoints, const Sink &sink,
                                   const Slow &slow)
{
    const double *interval = PistonDirectivityDetail::intervalTable();
    const std::size_t n = t.n;
    PistonRadiator::PassGeometry lanes[4];
    // Which frequencies need no lane checks over a chunk of points, decided once for the chunk.
    constexpr std::size_t ChunkGroups = 16;
    thread_local std::vector<unsigned char> unchecked;
    unchecked.resize(n);
    std::size_t i = 0;
    while (i + 4 <= nPoints) {
        const std::size_t groups = std::min(ChunkGroups, (nPoints - i) / 4);
        Geometry4 geometries[ChunkGroups];
        chunkGeometries(t, p + i, groups, geometries, unchecked.data());
        for (std::size_t c = 0; c < groups; ++c, i += 4) {
            bool lanesKnown = false;
            for (std::size_t j = 0; j < n; ++j) {
                const Values4 v = groupValues(interval, t, j, unchecked[j], geometries[c], lanesKnown, lanes, slow);
                sink.points4(i, j, v.re, v.im);
            }
        }
    }
    for (; i < nPoints; ++i) {
        const Geometry4 g = geometry4(_mm256_set1_pd(p[i].x), _mm256_set1_pd(p[i].y), _mm256_set1_pd(p[i].z), t.baseRate);
        bool lanesKnown = false;
        for (std::size_t j = 0; j < n; j += 4) {
            Values4 v = values4(interval, FourFrequencies{t, j}, g);
            const std::size_t count = std::min<std::size_t>(4, n - j);
            v.special &= (1 << count) - 1;
            if (v.special) {
                if (!lanesKnown) {
                    laneGeometries(g, lanes);
                    lanesKnown = true;
                }
                replaceSpecialLanes(v, count, [&](std::size_t l) { return slow(j + l, lanes[0]); });
            }
            sink.frequencies4(i, j, count, v.re, v.im);
        }
    }
}
// Two pistons of the same terms at once, the first at points p, the second at q (each in its own
// coordinates), over the points in whole groups of four: each value as pistonFieldsAvx2 computes it, each
// piston's decided over a chunk from its own distances. Gives the number of points done; the caller adds
// the rest.
template <typename PairSink, typename Slow, typename Slow2>
CORVANA_AVX2 std::size_t pistonPairFieldsAvx2(const TermArrays &t, const Point *p, const Point *q, std::size_t nPoints,
                                              const PairSink &sink, const Slow &slow, const Slow2 &slow2)
{
    const double *interval = PistonDirectivityDetail::intervalTable();
    const std::size_t n = t.n;
    // A copy of the sink's addresses, which then stay in registers across the sums' stores.
    const PairSink out = sink;
    PistonRadiator::PassGeometry lanes[2][4], lanes2[2][4];
    constexpr std::size_t ChunkGroups = 16;
    thread_local std::vector<unsigned char> unchecked;
    unchecked.resize(2 * n);
    std::size_t i = 0;
    while (i + 4 <= nPoints) {
        const std::size_t groups = std::min(ChunkGroups, (nPoints - i) / 4);
        Geometry4 geometries[ChunkGroups], geometries2[ChunkGroups];
        chunkGeometries(t, p + i, groups, geometries, unchecked.data());
        chunkGeometries(t, q + i, groups, geometries2, unchecked.data() + n);
        // Two groups at a time over the frequencies, the four evaluations of both groups' two pistons
        // interleaved where all take the series without checks (the one case a map's chunks mostly are,
        // so the other cases keep a group's two at a time and the pass's code stays small), the values
        // handed on group after group as before.
        for (std::size_t c = 0; c < groups; c += 2) {
            const std::size_t pairs = std::min<std::size_t>(2, groups - c);
            bool lanesKnown[2][2] = {};
            const Geometry4 *const all[4] = {&geometries[c], &geometries2[c], &geometries[c + pairs - 1], &geometries2[c + pairs - 1]};
            for (std::size_t j = 0; j < n; ++j) {
                const OneFrequency f(t, j);
                // Both pistons take the series without checks.
                const bool series = unchecked[j] == unchecked[n + j] && takesSeries(unchecked[j]);
                if (pairs == 2 && series) {
                    Pack<4> re, im;
                    seriesValues<4>(unchecked[j], f, all, re, im);
                    out.points4(i, j, re.v[0], im.v[0], re.v[1], im.v[1]);
                    out.points4(i + 4, j, re.v[2], im.v[2], re.v[3], im.v[3]);
                    continue;
                }
                for (std::size_t h = 0; h < pairs; ++h) {
                    if (series) {
                        Pack<2> re, im;
                        seriesValues<2>(unchecked[j], f, all + 2 * h, re, im);
                        out.points4(i + 4 * h, j, re.v[0], im.v[0], re.v[1], im.v[1]);
                        continue;
                    }
                    const Values4 v = groupValues(interval, t, j, unchecked[j], *all[2 * h], lanesKnown[h][0], lanes[h], slow);
                    const Values4 v2 = groupValues(interval, t, j, unchecked[n + j], *all[2 * h + 1], lanesKnown[h][1], lanes2[h], slow2);
                    out.points4(i + 4 * h, j, v.re, v.im, v2.re, v2.im);
                }
            }
            i += 4 * pairs;
        }
    }
    return i;
}

// The vectorised pass where the processor has AVX2 and FMA; whether it ran.
template <typename Terms, typename Sink, typename Slow>
bool avx2Pass(const Terms &t, const Point *p, std::size_t nPoints, const Sink &sink, const Slow &slow)
{
    if (!avx2Available())
        return false;
    const std::size_t n = t.omegas.size();
    if (n > 0) {
        pistonFieldsAvx2(termArraysOf(t), p, nPoints, sink, slow);
    }
    return true;
}
#endif

} // namespace

PistonRadiator::PistonRadiator(double radius)
    : m_radius(radius)
{
}

PistonRadiator::PistonRadiator(const PistonRadiator &other) = default;

PistonRadiator::~PistonRadiator() = default;

std::unique_ptr<Radiator> PistonRadiator::clone() const
{
    return std::unique_ptr<Radiator>(new PistonRadiator(*this));
}

void PistonRadiator::setFrequencyResponse(std::shared_ptr<const MeasuredFilter> response)
{
    m_frequencyResponse = std::move(response);
    m_responseStep = m_frequencyResponse ? m_frequencyResponse->samplingMetaData().omegaStep() : 0.0;
    updateFreqRespCorrection();
}

void PistonRadiator::setExtension(double radius)
{
    m_radius = radius;
    updateFreqRespCorrection();
}

void PistonRadiator::updateFreqRespCorrection()
{
    std::atomic_store(&m_frequencyTerms, std::shared_ptr<const FrequencyTerms>());
    m_correction.clear();
    if (!m_frequencyResponse)
        return;
    const std::vector<std::complex<float>> h = m_frequencyResponse->getVector();
    m_correction.resize(h.size());
    m_magnitudeAtZero = h.empty() ? 0.0f : std::abs(h[0]);
    m_magnitudeAtFirstBin = h.size() > 1 ? std::abs(h[1]) : m_magnitudeAtZero;
    const Point onAxis{1.0, 0.0, 0.0};
    for (std::size_t k = 0; k < h.size(); ++k) {
        const double ratio =
            std::abs(h[k]) / std::abs(geometricFactor(static_cast<double>(k) * m_responseStep, onAxis));
        // At 0 rad/s the piston radiates nothing; the ratio is infinite (or 0/0) and is capped.
        m_correction[k] = static_cast<float>(ratio < MaxCorrection ? ratio : MaxCorrection);
    }
}

double PistonRadiator::directivity(double k, double s) const
{
    return pistonDirectivity(k * m_radius * s);
}

PistonRadiator::PointGeometry PistonRadiator::geometryOf(const Point &p)
{
    const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const double sinTheta = std::abs(r) > 1e-7 ? std::sqrt(p.y * p.y + p.z * p.z) / r : 0.0;
    return {r, sinTheta};
}

std::complex<double> PistonRadiator::geometricFactor(double omega, const Point &p) const
{
    return geometricFactor(omega, geometryOf(p));
}

std::complex<double> PistonRadiator::geometricFactor(double omega, const PointGeometry &geometry) const
{
    return field(omega, sourceTerm(omega, *environment()), geometry);
}

PistonRadiator::FrequencyTerm PistonRadiator::sourceTerm(double omega, const RadiatorEnvironment &env) const
{
    return {omega / env.speedOfSound(), env.dampingRate(omega), m_radius * m_radius * (-omega / 2.0) * 0.05, false};
}

PistonRadiator::FrequencyTerm PistonRadiator::frequencyTerm(double omega, const RadiatorEnvironment &env) const
{
    FrequencyTerm term = sourceTerm(omega, env);
    if (m_correction.empty())
        return term;
    const double u = omega / m_responseStep;
    // Checked as a double first: a negative or NaN omega has no bin and must not be converted.
    if (!(u >= 0.0 && u < static_cast<double>(m_correction.size()))) {
        term.scale = 0.0;
        term.outOfRange = true;
        return term;
    }
    const std::size_t i = static_cast<std::size_t>(u);
    const std::size_t j = i + 1 < m_correction.size() ? i + 1 : i;
    const float f = static_cast<float>(u - static_cast<double>(i));
    if (i == 0) {
        // The entry at 0 rad/s is the cap, not a ratio: blending it into the first interval would raise
        // the field there by up to 120 dB. Take the measured magnitude interpolated to omega over the
        // piston's own on-axis magnitude instead.
        const double measured = (1.0 - f) * m_magnitudeAtZero + f * m_magnitudeAtFirstBin;
        const double ratio = measured / std::abs(field(omega, sourceTerm(omega, env), geometryOf({1.0, 0.0, 0.0})));
        term.scale *= ratio < MaxCorrection ? ratio : MaxCorrection;
        return term;
    }
    const float factor = (1.0f - f) * m_correction[i] + f * m_correction[j];
    term.scale *= static_cast<double>(factor);
    return term;
}

std::complex<double> PistonRadiator::field(double omega, const FrequencyTerm &term, const PointGeometry &geometry) const
{
    if (term.outOfRange) {
        std::ostringstream line;
        line << "WARNING: Value out of recorded frequency range (w=" << omega << ") requested! Returning 0.\n";
        std::cerr << line.str();
        return 0.0;
    }
    const double r = geometry.r;
    const double g = term.dampingRate == 0.0 ? 1.0 : expNegative(term.dampingRate * r);
    const double d = directivity(term.k, geometry.sinTheta);
    return wave(HalfPi - term.k * r, 1.0 / r) * (term.scale * g * d);
}

std::complex<double> PistonRadiator::fieldInMyCoords(double omega, const Point &p) const
{
    return field(omega, frequencyTerm(omega, *environment()), geometryOf(p));
}

struct PistonRadiator::FrequencyTerms
{
    // The key: everything the terms were computed from besides the radiator itself, which resets them
    // when it changes.
    // The speed of sound follows from the temperature.
    std::vector<double> omegas;
    double temperature;
    double humidity;
    bool airAbsorption;

    // The terms as arrays for the vectorized passes, each padded with zeros to whole groups of four.
    std::vector<double> k, dampingRate, scale;
    // k times the radius, the directivity's argument but for the angle (directivity() multiplies the same way).
    std::vector<double> kRadius;
    // All bits set where the frequency lies outside the measured range.
    std::vector<double> outOfRange;
    // The damping rate less the first frequency's.
    std::vector<double> rateStep;
    // The series' coefficients of every frequency (seriesCoefficients), row after row over the padded
    // frequencies, and frequency after frequency with each value four times.
    std::vector<double> seriesLanes, seriesQuads;
    // Whether a frequency's directivity series has its terms beyond the shorter one's 0.
    std::vector<unsigned char> shortDirectivity;

    bool matches(const std::vector<double> &list, const RadiatorEnvironment &env) const
    {
        return temperature == env.temperature() && humidity == env.humidity() &&
               airAbsorption == env.airAbsorption() && omegas == list;
    }
};

std::shared_ptr<const PistonRadiator::FrequencyTerms>
PistonRadiator::frequencyTerms(const std::vector<double> &omegas) const
{
    const RadiatorEnvironment &env = *environment();
    std::shared_ptr<const FrequencyTerms> cached = std::atomic_load(&m_frequencyTerms);
    if (cached && cached->matches(omegas, env))
        return cached;
    auto fresh = std::make_shared<FrequencyTerms>(
        FrequencyTerms{omegas, env.temperature(), env.humidity(), env.airAbsorption(), {}, {}, {}, {}, {}, {}, {}, {}, {}});
    const std::size_t padded = (omegas.size() + 3) / 4 * 4;
    for (std::vector<double> *v : {&fresh->k, &fresh->dampingRate, &fresh->scale, &fresh->kRadius, &fresh->outOfRange, &fresh->rateStep})
        v->resize(padded, 0.0);
    for (std::size_t j = 0; j < omegas.size(); ++j) {
        const FrequencyTerm term = frequencyTerm(omegas[j], env);
        fresh->k[j] = term.k;
        fresh->dampingRate[j] = term.dampingRate;
        fresh->scale[j] = term.scale;
        fresh->kRadius[j] = term.k * m_radius;
        if (term.outOfRange)
            std::memset(&fresh->outOfRange[j], 0xff, sizeof(double));
        fresh->rateStep[j] = term.dampingRate - fresh->dampingRate[0];
    }
    fresh->seriesLanes.resize(SeriesRows * padded, 0.0);
    fresh->seriesQuads.resize(4 * SeriesRows * padded, 0.0);
    fresh->shortDirectivity.resize(padded, 0);
    for (std::size_t j = 0; j < omegas.size(); ++j) {
        const std::array<double, SeriesRows> c = seriesCoefficients(fresh->k[j], fresh->scale[j], fresh->rateStep[j], fresh->kRadius[j]);
        for (int m = 0; m < SeriesRows; ++m) {
            fresh->seriesLanes[static_cast<std::size_t>(m) * padded + j] = c[static_cast<std::size_t>(m)];
            std::fill_n(fresh->seriesQuads.begin() + static_cast<std::ptrdiff_t>(4 * (SeriesRows * j + static_cast<std::size_t>(m))), 4,
                        c[static_cast<std::size_t>(m)]);
        }
        fresh->shortDirectivity[j] =
            std::all_of(c.begin() + DirectivityRow + ShortDirectivityTerms, c.begin() + DirectivityRow + DirectivityTerms, [](double x) { return x == 0.0; });
    }
    std::atomic_store(&m_frequencyTerms, std::shared_ptr<const FrequencyTerms>(fresh));
    return fresh;
}

std::complex<double> PistonRadiator::valueAt(const FrequencyTerms &t, std::size_t j, const PassGeometry &g) const
{
    if (bitsSet(t.outOfRange[j]))
        return field(t.omegas[j], {t.k[j], t.dampingRate[j], t.scale[j], true}, {g.r, g.sinTheta});
    const double x = t.dampingRate[j] * g.r;
    double amplitude = t.scale[j] * (t.dampingRate[j] != 0.0 && !expNegativeKernelTakes(x) ? expNegative(x)
                                                                                          : expNegativeKernel(x));
    amplitude *= pistonDirectivity(t.kRadius[j] * g.sinTheta);
    const double phase = HalfPi - t.k[j] * g.r;
    if (!std::isfinite(g.inverse) || !unitPhasorKernelTakes(phase))
        return wave(phase, g.inverse) * amplitude;
    double c, s;
    unitPhasorKernel(phase, c, s);
    return {g.inverse * c * amplitude, g.inverse * s * amplitude};
}

void PistonRadiator::fieldsInto(const FrequencyTerms &t, const Point *points, std::size_t nPoints,
                                std::complex<double> *out) const
{
    const std::size_t n = t.omegas.size();
    const auto slow = [&](std::size_t j, const PassGeometry &g) { return valueAt(t, j, g); };
#ifdef CORVANA_PISTON_AVX2
    if (avx2Pass(t, points, nPoints, StoreValues{reinterpret_cast<double *>(out), n}, slow))
        return;
#endif
    for (std::size_t i = 0; i < nPoints; ++i) {
        const PassGeometry g = passGeometry(points[i]);
        for (std::size_t j = 0; j < n; ++j)
            out[i * n + j] = slow(j, g);
    }
}

void PistonRadiator::addFieldsInto(const FrequencyTerms &t, const Point *points, std::size_t nPoints,
                                   const std::complex<double> *factor, std::complex<double> *sum) const
{
    const std::size_t n = t.omegas.size();
    const auto slow = [&](std::size_t j, const PassGeometry &g) { return valueAt(t, j, g); };
#ifdef CORVANA_PISTON_AVX2
    if (avx2Pass(t, points, nPoints, AddValues{reinterpret_cast<double *>(sum), n, factor}, slow))
        return;
#endif
    for (std::size_t i = 0; i < nPoints; ++i) {
        const PassGeometry g = passGeometry(points[i]);
        for (std::size_t j = 0; j < n; ++j)
            sum[i * n + j] += factor ? factor[j] * slow(j, g) : slow(j, g);
    }
}

bool PistonRadiator::sharesPassesWith(const FrequencyTerms &t, const PistonRadiator &other, const FrequencyTerms &otherTerms) const
{
    const auto same = [](const std::vector<double> &a, const std::vector<double> &b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    };
    return m_radius == other.m_radius && same(t.omegas, otherTerms.omegas) && same(t.k, otherTerms.k) &&
           same(t.dampingRate, otherTerms.dampingRate) && same(t.scale, otherTerms.scale) && same(t.kRadius, otherTerms.kRadius) &&
           same(t.outOfRange, otherTerms.outOfRange);
}

void PistonRadiator::addPairFieldsInto(const FrequencyTerms &t, const PistonRadiator &other, const Point *p, const Point *q,
                                       std::size_t nPoints, const std::complex<double> *factor,
                                       const std::complex<double> *otherFactor, std::complex<double> *sum) const
{
    const std::size_t n = t.omegas.size();
    std::size_t done = 0;
#ifdef CORVANA_PISTON_AVX2
    if (avx2Available() && n > 0) {
        double *s = reinterpret_cast<double *>(sum);
        done = pistonPairFieldsAvx2(
            termArraysOf(t), p, q, nPoints, AddPairValues{AddValues{s, n, factor}, AddValues{s, n, otherFactor}},
            [&](std::size_t j, const PassGeometry &g) { return valueAt(t, j, g); },
            [&](std::size_t j, const PassGeometry &g) { return other.valueAt(t, j, g); });
    }
#endif
    // The points left, the first piston's values before the second's, as in the pass.
    addFieldsInto(t, p + done, nPoints - done, factor, sum + done * n);
    other.addFieldsInto(t, q + done, nPoints - done, otherFactor, sum + done * n);
}

std::vector<std::complex<double>> PistonRadiator::fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                                        const Point &p) const
{
    const std::shared_ptr<const FrequencyTerms> cached = frequencyTerms(omegas);
    std::vector<std::complex<double>> result(omegas.size());
    fieldsInto(*cached, &p, 1, result.data());
    return result;
}

// Holds its terms by itself: a point reads them through a plain reference, while the radiator's one
// cached set is read and replaced atomically by every thread that evaluates it.
class PistonRadiator::FieldKernel : public RadiatorFieldKernel
{
public:
    FieldKernel(const PistonRadiator &piston, std::shared_ptr<const FrequencyTerms> terms)
        : m_piston(piston)
        , m_terms(std::move(terms))
    {
    }

    void fieldInMyCoords(const Point &p, std::complex<double> *out) const override
    {
        m_piston.fieldsInto(*m_terms, &p, 1, out);
    }

    void fieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas,
                          std::complex<double> *out) const override
    {
        Q_ASSERT(nOmegas == m_terms->omegas.size());
        Q_UNUSED(nOmegas)
        m_piston.fieldsInto(*m_terms, p, nPoints, out);
    }

    void addFieldsInMyCoords(const Point *p, std::size_t nPoints, std::size_t nOmegas, const std::complex<double> *factor,
                             std::complex<double> *sum) const override
    {
        Q_ASSERT(nOmegas == m_terms->omegas.size());
        Q_UNUSED(nOmegas)
        m_piston.addFieldsInto(*m_terms, p, nPoints, factor, sum);
    }

    bool sharesPassesWith(const RadiatorFieldKernel &other) const override
    {
        const auto *piston = dynamic_cast<const FieldKernel *>(&other);
        return piston && m_piston.sharesPassesWith(*m_terms, piston->m_piston, *piston->m_terms);
    }

    void addPairFieldsInMyCoords(const RadiatorFieldKernel &other, const Point *p, const Point *q, std::size_t nPoints,
                                 std::size_t nOmegas, const std::complex<double> *factor, const std::complex<double> *otherFactor,
                                 std::complex<double> *sum) const override
    {
        Q_ASSERT(nOmegas == m_terms->omegas.size());
        Q_ASSERT(sharesPassesWith(other));
        Q_UNUSED(nOmegas)
        m_piston.addPairFieldsInto(*m_terms, static_cast<const FieldKernel &>(other).m_piston, p, q, nPoints, factor, otherFactor, sum);
    }

    void pairFieldsTimesInMyCoords(const RadiatorFieldKernel &other, const Point *p, const Point *q, std::size_t nPoints,
                                   std::size_t nOmegas, const std::complex<double> *factor, const std::complex<double> *otherFactor,
                                   const std::complex<double> *chain, Into into, std::complex<double> *sum) const override
    {
        Q_ASSERT(nOmegas == m_terms->omegas.size());
        Q_ASSERT(sharesPassesWith(other));
        std::size_t done = 0;
#ifdef CORVANA_PISTON_AVX2
        if (avx2Available() && nOmegas > 0) {
            const FrequencyTerms &t = *m_terms;
            const PistonRadiator &second = static_cast<const FieldKernel &>(other).m_piston;
            const AddValues first{nullptr, nOmegas, factor}, next{nullptr, nOmegas, otherFactor},
                times{reinterpret_cast<double *>(sum), nOmegas, chain};
            const auto slow = [&](std::size_t j, const PassGeometry &g) { return m_piston.valueAt(t, j, g); };
            const auto slow2 = [&](std::size_t j, const PassGeometry &g) { return second.valueAt(t, j, g); };
            done = pistonPairFieldsAvx2(termArraysOf(t), p, q, nPoints, PairTimesValues{first, next, times, into == Into::Add},
                                        slow, slow2);
        }
#endif
        // The points the pass leaves (all of them without AVX2) through a block.
        if (done < nPoints)
            RadiatorFieldKernel::pairFieldsTimesInMyCoords(other, p + done, q + done, nPoints - done, nOmegas, factor, otherFactor,
                                                           chain, into, sum + done * nOmegas);
    }

private:
    const PistonRadiator &m_piston;
    const std::shared_ptr<const FrequencyTerms> m_terms;
};

std::unique_ptr<const RadiatorFieldKernel> PistonRadiator::fieldKernel(const std::vector<double> &omegas) const
{
    return std::make_unique<const FieldKernel>(*this, frequencyTerms(omegas));
}

std::unique_ptr<const RadiatorFieldKernel> PistonRadiator::fieldKernelLFS(const LogFrequencySet &set) const
{
    // The piston's log-set field is its field at the set's frequencies.
    return fieldKernel(set.omegas);
}

} // namespace Zan
