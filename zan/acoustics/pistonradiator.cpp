#include "zan/acoustics/pistonradiator.h"

#include "zan/acoustics/fieldmath_p.h"
#include "zan/acoustics/fieldproducts_p.h"
#include "zan/acoustics/pistondirectivity.h"
#include "zan/acoustics/pistondirectivity_p.h"
#include "zan/acoustics/radiatorenvironment.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/logfrequencyset.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <iostream>
#include <sstream>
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

#ifdef CORVANA_DIRECTIVITY_AVX2
#define CORVANA_PISTON_AVX2 1
#define CORVANA_AVX2 __attribute__((target("avx2,fma")))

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
    double baseRate;
    std::size_t n;
};

// c[0] + c[1] x + ... by Estrin's scheme, written out: pairs, then pairs of pairs, so that the chain of
// dependent operations grows with log2 of the degree, not with the degree.
CORVANA_AVX2 inline __m256d pair(const double *c, __m256d x)
{
    return _mm256_fmadd_pd(_mm256_set1_pd(c[1]), x, _mm256_set1_pd(c[0]));
}

// Degree 13.
CORVANA_AVX2 inline __m256d estrin14(const double *c, __m256d x)
{
    const __m256d x2 = _mm256_mul_pd(x, x), x4 = _mm256_mul_pd(x2, x2), x8 = _mm256_mul_pd(x4, x4);
    const __m256d r0 = _mm256_fmadd_pd(pair(c + 2, x), x2, pair(c, x));
    const __m256d r1 = _mm256_fmadd_pd(pair(c + 6, x), x2, pair(c + 4, x));
    const __m256d r2 = _mm256_fmadd_pd(pair(c + 10, x), x2, pair(c + 8, x));
    const __m256d r3 = pair(c + 12, x);
    return _mm256_fmadd_pd(_mm256_fmadd_pd(r3, x4, r2), x8, _mm256_fmadd_pd(r1, x4, r0));
}

// Degree 6.
CORVANA_AVX2 inline __m256d estrin7(const double *c, __m256d x)
{
    const __m256d x2 = _mm256_mul_pd(x, x), x4 = _mm256_mul_pd(x2, x2);
    const __m256d r0 = _mm256_fmadd_pd(pair(c + 2, x), x2, pair(c, x));
    const __m256d r1 = _mm256_fmadd_pd(_mm256_set1_pd(c[6]), x2, pair(c + 4, x));
    return _mm256_fmadd_pd(r1, x4, r0);
}

// Degree 8.
CORVANA_AVX2 inline __m256d estrin9(const double *c, __m256d x)
{
    const __m256d x2 = _mm256_mul_pd(x, x), x4 = _mm256_mul_pd(x2, x2), x8 = _mm256_mul_pd(x4, x4);
    const __m256d r0 = _mm256_fmadd_pd(pair(c + 2, x), x2, pair(c, x));
    const __m256d r1 = _mm256_fmadd_pd(pair(c + 6, x), x2, pair(c + 4, x));
    return _mm256_fmadd_pd(_mm256_set1_pd(c[8]), x8, _mm256_fmadd_pd(r1, x4, r0));
}

// e^(-x) for 0 <= x < 700, four at a time: expNegativeKernel's reduction and series in fused operations.
CORVANA_AVX2 inline __m256d expNegative4(__m256d x)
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

// cos and sin for |theta| < 1e6, four at a time: unitPhasorKernel's reduction and series in fused operations.
CORVANA_AVX2 inline void unitPhasor4(__m256d theta, __m256d &cosTheta, __m256d &sinTheta)
{
    const __m256d shift = _mm256_set1_pd(FieldMathDetail::RoundingShift);
    const __m256d shifted = _mm256_fmadd_pd(theta, _mm256_set1_pd(0.63661977236758134308), shift);
    const __m256d n = _mm256_sub_pd(shifted, shift);
    __m256d y = _mm256_fnmadd_pd(n, _mm256_set1_pd(0x1.921fb544p0), theta);
    y = _mm256_fnmadd_pd(n, _mm256_set1_pd(0x1.0b4611a8p-34), y);
    y = _mm256_fnmadd_pd(n, _mm256_set1_pd(-2.508278806334166e-20), y);
    const __m256d z = _mm256_mul_pd(y, y);
    // sin y = y + y z S(z), cos y = C(z).
    static constexpr double sinSeries[] = {-1.0 / 6,        1.0 / 120,          -1.0 / 5040,           1.0 / 362880,
                                           -1.0 / 39916800, 1.0 / 6227020800.0, -1.0 / 1307674368000.0};
    static constexpr double cosSeries[] = {1.0,          -1.0 / 2,           1.0 / 24,           -1.0 / 720,
                                           1.0 / 40320,  -1.0 / 3628800,     1.0 / 479001600.0, -1.0 / 87178291200.0,
                                           1.0 / 20922789888000.0};
    const __m256d s = _mm256_fmadd_pd(_mm256_mul_pd(y, z), estrin7(sinSeries, z), y);
    const __m256d c = estrin9(cosSeries, z);
    // The quadrant from the low bits of the shifted sum: odd ones swap sine and cosine, and the signs follow.
    const __m256i q = _mm256_castpd_si256(shifted);
    const __m256i one = _mm256_set1_epi64x(1), two = _mm256_set1_epi64x(2);
    const __m256d odd = _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(q, one), one));
    const __m256d sinPart = _mm256_blendv_pd(s, c, odd), cosPart = _mm256_blendv_pd(c, s, odd);
    sinTheta = _mm256_xor_pd(sinPart, _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(q, two), 62)));
    cosTheta = _mm256_xor_pd(cosPart, _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(_mm256_add_epi64(q, one), two), 62)));
}

// 2 J1(x) / x for 0 <= x < SmallArgumentEnd by its power series in w = x^2 / 4, whose terms
// (-w)^m / (m! (m + 1)!) fall below 1e-18 by m = 14 there and add up without much cancellation: within a
// few units in the last place, and cheaper than the table's interval lookup.
constexpr double SmallArgumentEnd = 3.0;

CORVANA_AVX2 inline __m256d smallDirectivity4(__m256d x)
{
    static constexpr double c[] = {1.0,
                                   -1.0 / 2,
                                   1.0 / 12,
                                   -1.0 / 144,
                                   1.0 / 2880,
                                   -1.0 / 86400,
                                   1.0 / 3628800,
                                   -1.0 / 203212800.0,
                                   1.0 / 14631321600.0,
                                   -1.0 / 1316818944000.0,
                                   1.0 / 144850083840000.0,
                                   -1.0 / 19120211066880000.0,
                                   1.0 / 2982752926433280000.0,
                                   -1.0 / 542861032610856960000.0};
    const __m256d x2 = _mm256_mul_pd(x, x);
    return estrin14(c, _mm256_mul_pd(x2, _mm256_set1_pd(0.25)));
}

// e^(-d) for |d| <= RateStepEnd by its Taylor series to d^10 (the first term left out is below 3e-18
// relative).
constexpr double RateStepEnd = 0.125;

CORVANA_AVX2 inline __m256d expNegativeSmall4(__m256d d)
{
    static constexpr double c[] = {1.0,       -1.0,       1.0 / 2,     -1.0 / 6,      1.0 / 24,     -1.0 / 120,
                                   1.0 / 720, -1.0 / 5040, 1.0 / 40320, -1.0 / 362880, 1.0 / 3628800};
    const __m256d d2 = _mm256_mul_pd(d, d), d4 = _mm256_mul_pd(d2, d2), d8 = _mm256_mul_pd(d4, d4);
    const __m256d r0 = _mm256_fmadd_pd(pair(c + 2, d), d2, pair(c, d));
    const __m256d r1 = _mm256_fmadd_pd(pair(c + 6, d), d2, pair(c + 4, d));
    const __m256d r2 = _mm256_fmadd_pd(_mm256_set1_pd(c[10]), d2, pair(c + 8, d));
    return _mm256_fmadd_pd(r2, d8, _mm256_fmadd_pd(r1, d4, r0));
}

// What the values of four points need whatever the frequency: distance, sine of the angle, 1 / r, and
// the first frequency's damping with the lanes whose exponent the kernel does not take.
struct Geometry4
{
    __m256d r, sinTheta, inverse;
    __m256d baseDamping, baseOutside;
};

CORVANA_AVX2 inline Geometry4 geometry4(__m256d x, __m256d y, __m256d z, double baseRate)
{
    const __m256d across = _mm256_fmadd_pd(y, y, _mm256_mul_pd(z, z));
    const __m256d r = _mm256_sqrt_pd(_mm256_fmadd_pd(x, x, across));
    const __m256d away = _mm256_cmp_pd(r, _mm256_set1_pd(1e-7), _CMP_GT_OQ);
    const __m256d zero = _mm256_setzero_pd(), rate = _mm256_set1_pd(baseRate);
    const __m256d x0 = _mm256_mul_pd(rate, r);
    const __m256d taken = _mm256_and_pd(_mm256_cmp_pd(x0, zero, _CMP_GE_OQ), _mm256_cmp_pd(x0, _mm256_set1_pd(700.0), _CMP_LT_OQ));
    return {r, _mm256_and_pd(_mm256_div_pd(_mm256_sqrt_pd(across), r), away), _mm256_div_pd(_mm256_set1_pd(1.0), r),
            expNegative4(x0), _mm256_andnot_pd(taken, _mm256_cmp_pd(rate, zero, _CMP_NEQ_UQ))};
}

struct Values4
{
    __m256d re, im;
    int special; // a bit per lane the value of which the plain evaluation gives
};

// The field of four values: each lane its own terms and geometry, so that a value has the same bits in
// whichever lane and pass it is computed. Lanes whose arguments the kernels do not take are marked;
// Checked false where the caller knows that every lane's frequency is in range and its distance finite
// and that every lane's absorption exponent and phase stay within the kernels (only the directivity's
// far lanes are marked then). SeriesOnly where every lane's k a sin(theta) lies below SmallArgumentEnd
// (the frequency's k a does): the series without the lanes' test. The damping is the first frequency's
// times e^(-rateStep r) in the lanes where that exponent is within RateStepEnd, else e^(-rate r);
// StepsSmall where the caller knows every lane's is.
template <bool Checked = true, bool SeriesOnly = false, bool StepsSmall = false>
CORVANA_AVX2 inline __attribute__((always_inline)) Values4 values4(const double *interval, __m256d k, __m256d rate,
                                                                   __m256d rateStep, __m256d scale, __m256d kRadius,
                                                                   __m256d outOfRange, const Geometry4 &g)
{
    const __m256d zero = _mm256_setzero_pd();
    const __m256d x = _mm256_mul_pd(rate, g.r);
    const __m256d step = _mm256_mul_pd(rateStep, g.r);
    __m256d stepLanes = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    __m256d damping;
    if constexpr (StepsSmall) {
        damping = _mm256_mul_pd(g.baseDamping, expNegativeSmall4(step));
    } else {
        stepLanes = _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), step), _mm256_set1_pd(RateStepEnd), _CMP_LE_OQ);
        const int small = _mm256_movemask_pd(stepLanes);
        if (small == 0xf)
            damping = _mm256_mul_pd(g.baseDamping, expNegativeSmall4(step));
        else if (small == 0)
            damping = expNegative4(x);
        else
            damping = _mm256_blendv_pd(expNegative4(x), _mm256_mul_pd(g.baseDamping, expNegativeSmall4(step)), stepLanes);
    }
    __m256d amplitude = _mm256_mul_pd(scale, damping);
    const __m256d expTaken = _mm256_and_pd(_mm256_cmp_pd(x, zero, _CMP_GE_OQ), _mm256_cmp_pd(x, _mm256_set1_pd(700.0), _CMP_LT_OQ));
    const __m256d expOutside =
        _mm256_blendv_pd(_mm256_andnot_pd(expTaken, _mm256_cmp_pd(rate, zero, _CMP_NEQ_UQ)), g.baseOutside, stepLanes);
    // Each lane takes the series where its argument is small, the table elsewhere; the table only when a
    // lane needs it.
    const __m256d xd = _mm256_mul_pd(kRadius, g.sinTheta);
    __m256d far = zero;
    __m256d directivity = smallDirectivity4(xd);
    if constexpr (!SeriesOnly) {
        const __m256d small = _mm256_and_pd(_mm256_cmp_pd(xd, zero, _CMP_GE_OQ), _mm256_cmp_pd(xd, _mm256_set1_pd(SmallArgumentEnd), _CMP_LT_OQ));
        if (_mm256_movemask_pd(small) != 0xf)
            directivity = _mm256_blendv_pd(PistonDirectivityDetail::nearDirectivity4(interval, xd, far), directivity, small);
    }
    amplitude = _mm256_mul_pd(amplitude, directivity);
    const __m256d phase = _mm256_fnmadd_pd(k, g.r, _mm256_set1_pd(HalfPi));
    __m256d c, s;
    unitPhasor4(phase, c, s);
    const __m256d re = _mm256_mul_pd(_mm256_mul_pd(g.inverse, c), amplitude);
    const __m256d im = _mm256_mul_pd(_mm256_mul_pd(g.inverse, s), amplitude);
    if constexpr (!Checked)
        return {re, im, SeriesOnly ? 0 : _mm256_movemask_pd(far)};
    // A finite magnitude less itself is 0; infinities and NaN give NaN.
    const __m256d finite = _mm256_cmp_pd(_mm256_sub_pd(g.inverse, g.inverse), zero, _CMP_EQ_OQ);
    const __m256d phaseTaken = _mm256_and_pd(_mm256_cmp_pd(phase, _mm256_set1_pd(1e6), _CMP_LT_OQ),
                                             _mm256_cmp_pd(phase, _mm256_set1_pd(-1e6), _CMP_GT_OQ));
    const __m256d taken = _mm256_and_pd(finite, phaseTaken);
    const __m256d special = _mm256_or_pd(_mm256_or_pd(expOutside, far), _mm256_or_pd(outOfRange, _mm256_cmp_pd(taken, zero, _CMP_EQ_OQ)));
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
    CORVANA_AVX2 void points4(std::size_t i, std::size_t j, __m256d re, __m256d im) const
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
    CORVANA_AVX2 void multiply(__m256d &re, __m256d &im, __m256d fRe, __m256d fIm, const std::complex<double> *f,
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
    CORVANA_AVX2 void weighted4(std::size_t j, __m256d &re, __m256d &im) const
    {
        if (factor) {
            const double *f = reinterpret_cast<const double *>(factor + j);
            multiply(re, im, _mm256_broadcast_sd(f), _mm256_broadcast_sd(f + 1), factor + j, 0, 4);
        } else {
            unfused(re);
            unfused(im);
        }
    }

    CORVANA_AVX2 void points4(std::size_t i, std::size_t j, __m256d re, __m256d im) const
    {
        weighted4(j, re, im);
        const __m256d lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
        add(sum + 2 * (i * n + j), _mm256_castpd256_pd128(lo));
        add(sum + 2 * ((i + 1) * n + j), _mm256_castpd256_pd128(hi));
        add(sum + 2 * ((i + 2) * n + j), _mm256_extractf128_pd(lo, 1));
        add(sum + 2 * ((i + 3) * n + j), _mm256_extractf128_pd(hi, 1));
    }

    CORVANA_AVX2 static void add(double *at, __m128d v)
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

    CORVANA_AVX2 void points4(std::size_t i, std::size_t j, __m256d re, __m256d im, __m256d re2, __m256d im2) const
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

    CORVANA_AVX2 static void add(double *at, __m128d v, __m128d v2)
    {
        _mm_storeu_pd(at, _mm_add_pd(_mm_add_pd(_mm_loadu_pd(at), v), v2));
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
// nor the full damping either.
enum ChunkChecks : unsigned char { LaneChecks, NoChecks, NoChecksSeriesOnly };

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
        // Monotonic in r as above; sin(theta) lies in [0, 1].
        const bool seriesOnly = t.kRadius[j] >= 0.0 && t.kRadius[j] < SmallArgumentEnd && std::fabs(t.rateStep[j]) * farthest <= RateStepEnd;
        unchecked[j] = finite && takesUnchecked(t, j, farthest) ? (seriesOnly ? NoChecksSeriesOnly : NoChecks) : LaneChecks;
    }
}

// The values of a group of four points at frequency j, the plain evaluation's in the special lanes.
template <typename Slow>
CORVANA_AVX2 inline __attribute__((always_inline)) Values4 groupValues(const double *interval, const TermArrays &t, std::size_t j,
                                                                       unsigned char checks, const Geometry4 &g, bool &lanesKnown,
                                                                       PistonRadiator::PassGeometry *lanes, const Slow &slow)
{
    const __m256d k = _mm256_broadcast_sd(t.k + j), rate = _mm256_broadcast_sd(t.rate + j);
    const __m256d scale = _mm256_broadcast_sd(t.scale + j), kRadius = _mm256_broadcast_sd(t.kRadius + j);
    const __m256d step = _mm256_broadcast_sd(t.rateStep + j);
    if (checks == NoChecksSeriesOnly)
        return values4<false, true, true>(interval, k, rate, step, scale, kRadius, _mm256_setzero_pd(), g);
    Values4 v = checks == NoChecks ? values4<false>(interval, k, rate, step, scale, kRadius, _mm256_setzero_pd(), g)
                                   : values4(interval, k, rate, step, scale, kRadius, _mm256_broadcast_sd(t.outOfRange + j), g);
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
            Values4 v = values4(interval, _mm256_loadu_pd(t.k + j), _mm256_loadu_pd(t.rate + j), _mm256_loadu_pd(t.rateStep + j),
                                _mm256_loadu_pd(t.scale + j), _mm256_loadu_pd(t.kRadius + j),
                                _mm256_loadu_pd(t.outOfRange + j), g);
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
template <typename Slow, typename Slow2>
CORVANA_AVX2 std::size_t pistonPairFieldsAvx2(const TermArrays &t, const Point *p, const Point *q, std::size_t nPoints,
                                              const AddPairValues &sink, const Slow &slow, const Slow2 &slow2)
{
    const double *interval = PistonDirectivityDetail::intervalTable();
    const std::size_t n = t.n;
    PistonRadiator::PassGeometry lanes[4], lanes2[4];
    constexpr std::size_t ChunkGroups = 16;
    thread_local std::vector<unsigned char> unchecked;
    unchecked.resize(2 * n);
    std::size_t i = 0;
    while (i + 4 <= nPoints) {
        const std::size_t groups = std::min(ChunkGroups, (nPoints - i) / 4);
        Geometry4 geometries[ChunkGroups], geometries2[ChunkGroups];
        chunkGeometries(t, p + i, groups, geometries, unchecked.data());
        chunkGeometries(t, q + i, groups, geometries2, unchecked.data() + n);
        for (std::size_t c = 0; c < groups; ++c, i += 4) {
            bool lanesKnown = false, lanesKnown2 = false;
            for (std::size_t j = 0; j < n; ++j) {
                const Geometry4 &g = geometries[c], &g2 = geometries2[c];
                if (unchecked[j] == NoChecksSeriesOnly && unchecked[n + j] == NoChecksSeriesOnly) {
                    // No branch between the two: the processor overlaps their work.
                    const __m256d k = _mm256_broadcast_sd(t.k + j), rate = _mm256_broadcast_sd(t.rate + j);
                    const __m256d scale = _mm256_broadcast_sd(t.scale + j), kRadius = _mm256_broadcast_sd(t.kRadius + j);
                    const __m256d step = _mm256_broadcast_sd(t.rateStep + j);
                    const Values4 v = values4<false, true, true>(interval, k, rate, step, scale, kRadius, _mm256_setzero_pd(), g);
                    const Values4 v2 = values4<false, true, true>(interval, k, rate, step, scale, kRadius, _mm256_setzero_pd(), g2);
                    sink.points4(i, j, v.re, v.im, v2.re, v2.im);
                    continue;
                }
                const Values4 v = groupValues(interval, t, j, unchecked[j], g, lanesKnown, lanes, slow);
                const Values4 v2 = groupValues(interval, t, j, unchecked[n + j], g2, lanesKnown2, lanes2, slow2);
                sink.points4(i, j, v.re, v.im, v2.re, v2.im);
            }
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
        const TermArrays terms{t.k.data(),          t.dampingRate.data(), t.scale.data(), t.kRadius.data(),
                               t.outOfRange.data(), t.rateStep.data(),    t.dampingRate[0], n};
        pistonFieldsAvx2(terms, p, nPoints, sink, slow);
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
        FrequencyTerms{omegas, env.temperature(), env.humidity(), env.airAbsorption(), {}, {}, {}, {}, {}, {}});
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
        const TermArrays terms{t.k.data(),          t.dampingRate.data(), t.scale.data(), t.kRadius.data(),
                               t.outOfRange.data(), t.rateStep.data(),    t.dampingRate[0], n};
        double *s = reinterpret_cast<double *>(sum);
        done = pistonPairFieldsAvx2(
            terms, p, q, nPoints, AddPairValues{AddValues{s, n, factor}, AddValues{s, n, otherFactor}},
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
