#include "zan/acoustics/pistondirectivity.h"
#include "zan/acoustics/pistondirectivity_p.h"

#include <boost/math/special_functions/bessel.hpp>

#include <array>
#include <cmath>

namespace Zan {

namespace {

using namespace PistonDirectivityDetail;

// Below TableEnd: one polynomial per unit interval, fitted once at Chebyshev nodes to the long-double
// reference. All derivatives of 2 J1(x) / x are bounded by 1, so degree 12 on a half-width of 1/2 leaves
// an interpolation error near 1e-17. Below SeriesEnd the power series, exact at 0.
// Above it the Hankel expansion; its smallest term at 48 lies far below double precision.
constexpr int HankelTerms = 16;

constexpr long double PiL = 3.141592653589793238462643383279502884L;

struct Tables
{
    // Per interval [i, i + 1): monomial coefficients in t = 2 (x - i) - 1, lowest first.
    std::array<double, TableEnd * Coefficients> interval;
    // Per power of 1 / x^2: P from a_0, a_2, ... and Q from a_1, a_3, ..., signs included.
    std::array<double, HankelTerms / 2> p, q;
};

long double directivityLong(long double x)
{
    return 2.0L * boost::math::cyl_bessel_j(1, x) / x;
}

void fitInterval(int i, double *out)
{
    constexpr int n = Coefficients;
    std::array<long double, n> values{}, cheb{};
    for (int j = 0; j < n; ++j) {
        const long double t = std::cos(PiL * (j + 0.5L) / n);
        values[j] = directivityLong(i + 0.5L + 0.5L * t);
    }
    for (int k = 0; k < n; ++k) {
        long double sum = 0.0L;
        for (int j = 0; j < n; ++j)
            sum += values[j] * std::cos(PiL * k * (j + 0.5L) / n);
        cheb[k] = sum * (k == 0 ? 1.0L : 2.0L) / n;
    }
    // Sum of cheb[k] T_k(t) as a polynomial in t, through T_(k+1) = 2 t T_k - T_(k-1).
    std::array<long double, n> poly{}, tPrev{}, tCur{}, tNext{};
    tPrev[0] = 1.0L;
    tCur[1] = 1.0L;
    poly[0] = cheb[0];
    for (int m = 0; m < n; ++m)
        poly[m] += cheb[1] * tCur[m];
    for (int k = 2; k < n; ++k) {
        for (int m = 0; m < n; ++m)
            tNext[m] = (m > 0 ? 2.0L * tCur[m - 1] : 0.0L) - tPrev[m];
        for (int m = 0; m < n; ++m)
            poly[m] += cheb[k] * tNext[m];
        tPrev = tCur;
        tCur = tNext;
    }
    for (int m = 0; m < n; ++m)
        out[m] = static_cast<double>(poly[m]);
}

Tables buildTables()
{
    Tables t{};
    for (int i = 0; i < TableEnd; ++i)
        fitInterval(i, t.interval.data() + Coefficients * i);
    // a_k(1) = prod over j = 1..k of (4 - (2j - 1)^2) / (k! 8^k); P = sum (-1)^m a_2m / x^2m and
    // Q = sum (-1)^m a_(2m+1) / x^(2m+1) (the Q series is stored without its leading 1 / x).
    long double a = 1.0L;
    for (int k = 0; k < HankelTerms; ++k) {
        if (k > 0)
            a *= (4.0L - (2.0L * k - 1) * (2.0L * k - 1)) / (8.0L * k);
        const int m = k / 2;
        const long double signed_ = m % 2 ? -a : a;
        (k % 2 ? t.q : t.p)[m] = static_cast<double>(signed_);
    }
    return t;
}

const Tables &tables()
{
    static const Tables t = buildTables();
    return t;
}

template <std::size_t N>
double horner(const double *c, double t)
{
    double s = c[N - 1];
    for (std::size_t m = N - 1; m-- > 0;)
        s = s * t + c[m];
    return s;
}

// Degree 12 by Estrin's scheme: a dependency chain of five multiply-adds instead of twelve, which is what
// bounds the time of one call.
inline double estrin13(const double *c, double t)
{
    static_assert(Coefficients == 13, "the scheme is written out for 13 coefficients");
    const double t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
    const double p01 = c[0] + c[1] * t, p23 = c[2] + c[3] * t, p45 = c[4] + c[5] * t;
    const double p67 = c[6] + c[7] * t, p89 = c[8] + c[9] * t, p1011 = c[10] + c[11] * t;
    const double p0_3 = p01 + p23 * t2, p4_7 = p45 + p67 * t2, p8_11 = p89 + p1011 * t2;
    const double p0_7 = p0_3 + p4_7 * t4, p8_12 = p8_11 + c[12] * t4;
    return p0_7 + p8_12 * t8;
}

// 1 - x^2/8 + x^4/192 - x^6/9216 with z = x^2; below SeriesEnd the next term stays below 1e-16 relative.
inline double series(double z)
{
    return 1.0 + z * (-1.0 / 8 + z * (1.0 / 192 - z * (1.0 / 9216)));
}

inline double directivityFrom(const Tables &t, double x)
{
    if (!(x > 0.0))
        return 1.0;
    if (x < SeriesEnd)
        return series(x * x);
    if (x < TableEnd) {
        const int i = static_cast<int>(x);
        return estrin13(t.interval.data() + Coefficients * i, 2.0 * (x - i) - 1.0);
    }
    if (std::isinf(x))
        return 0.0;
    // J1(x) = sqrt(2 / (pi x)) (P cos chi - Q sin chi) with chi = x - 3 pi / 4, written with sin x and
    // cos x so that no rounded phase enters.
    const double y = 1.0 / (x * x);
    const double p = horner<HankelTerms / 2>(t.p.data(), y);
    const double q = horner<HankelTerms / 2>(t.q.data(), y) / x;
    const double s = std::sin(x), c = std::cos(x);
    constexpr double Pi = 3.14159265358979323846;
    const double j1 = (p * (s - c) + q * (s + c)) / std::sqrt(Pi * x);
    return 2.0 * j1 / x;
}

inline bool inTable(double x)
{
    return x >= SeriesEnd && x < TableEnd;
}

// values[j] *= the directivity at kRadius[j] * sinTheta[j] for all arguments below TableEnd (the table,
// the series, and 1 for 0, negative and NaN ones); values elsewhere unchanged. Whether any argument is
// TableEnd or more.
bool scaleByNearDirectivitiesPlain(const double *interval, const double *kRadius, const double *sinTheta,
                                   double *values, std::size_t n)
{
    bool far = false;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = kRadius[j] * sinTheta[j];
        if (inTable(x)) {
            const int i = static_cast<int>(x);
            values[j] *= estrin13(interval + Coefficients * i, 2.0 * (x - i) - 1.0);
        } else if (x > 0.0 && x < SeriesEnd) {
            values[j] *= series(x * x);
        } else if (x >= TableEnd) {
            far = true;
        }
    }
    return far;
}

#ifdef CORVANA_DIRECTIVITY_AVX2
// The same four values at a time.
__attribute__((target("avx2,fma"))) bool scaleByNearDirectivitiesAvx2(const double *interval, const double *kRadius,
                                                                       const double *sinTheta, double *values,
                                                                       std::size_t n)
{
    __m256d far = _mm256_setzero_pd();
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m256d x = _mm256_mul_pd(_mm256_loadu_pd(kRadius + j), _mm256_loadu_pd(sinTheta + j));
        __m256d farHere;
        const __m256d factor = nearDirectivity4(interval, x, farHere);
        far = _mm256_or_pd(far, farHere);
        _mm256_storeu_pd(values + j, _mm256_mul_pd(_mm256_loadu_pd(values + j), factor));
    }
    const bool rest = scaleByNearDirectivitiesPlain(interval, kRadius + j, sinTheta + j, values + j, n - j);
    return rest || _mm256_movemask_pd(far) != 0;
}
#endif

using TablePass = bool (*)(const double *, const double *, const double *, double *, std::size_t);

TablePass tablePass()
{
#ifdef CORVANA_DIRECTIVITY_AVX2
    static const TablePass pass = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")
                                      ? scaleByNearDirectivitiesAvx2
                                      : scaleByNearDirectivitiesPlain;
    return pass;
#else
    return scaleByNearDirectivitiesPlain;
#endif
}

} // namespace

const double *PistonDirectivityDetail::intervalTable()
{
    return tables().interval.data();
}

double pistonDirectivity(double x)
{
    return directivityFrom(tables(), x);
}

void scaleByPistonDirectivity(const double *kRadius, const double *sinTheta, double *values, std::size_t n)
{
    const Tables &t = tables();
    if (!tablePass()(t.interval.data(), kRadius, sinTheta, values, n))
        return;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = kRadius[j] * sinTheta[j];
        if (x >= TableEnd)
            values[j] *= directivityFrom(t, x);
    }
}

double pistonDirectivityReference(double x)
{
    if (!(x > 0.0))
        return 1.0;
    if (std::isinf(x))
        return 0.0;
    return static_cast<double>(directivityLong(x));
}

} // namespace Zan
