/*
 * Multiplies nPoints rows of n complex values by factors that are the same for each row. The
 * public functions turn their case into compile-time flags, and rows sends it to an AVX loop where
 * the processor has one, else to a plain loop. Both loops must keep the same order of steps
 * (scale, c, a, add), because each step rounds and another order could change the last bits.
 */
#include "zan/acoustics/fieldproducts_p.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// Only compiles the vector loop in. The target attribute lets it build without AVX switched on for
// the whole file, and avxAvailable decides at run time whether it is called.
#define CORVANA_PRODUCTS_AVX 1
#endif

namespace Zan::FieldProducts {

std::complex<double> byOperator(std::complex<double> a, std::complex<double> b)
{
    return a * b;
}

namespace {

// Scaled: b times scale first, as std::complex's *= with a double gives it; Twice: then c[k] times that,
// by the operator, before a[k] takes it.
template <bool Add, bool Scaled = false, bool Twice = false>
void plainRows(const std::complex<double> *a, const std::complex<double> *b, std::complex<double> *out,
               std::size_t nPoints, std::size_t n, double scale = 1.0, const std::complex<double> *c = nullptr)
{
    for (std::size_t i = 0; i < nPoints; ++i)
        for (std::size_t k = 0; k < n; ++k) {
            // With n = 3, row i = 1 and k = 2 take b[5] with a[2]. The value is copied before its
            // place in out is written, so out may be b itself.
            std::complex<double> x = b[i * n + k];
            if constexpr (Scaled)
                x *= scale;
            // c goes first: a * (c * x) and (a * c) * x can round differently.
            if constexpr (Twice)
                x = c[k] * x;
            if constexpr (Add)
                out[i * n + k] += a ? a[k] * x : x;
            else
                out[i * n + k] = a ? a[k] * x : x;
        }
}

#ifdef CORVANA_PRODUCTS_AVX
// AVX without FMA: the products round as the operator's. Two values at a time: (ar ai)(br bi) as
// ar (br bi) -+ ai (bi br), the operator's ac - bd and ad + bc; where a part comes out NaN the operator
// makes the two values.
#define CORVANA_PRODUCTS_TARGET __attribute__((target("avx")))

CORVANA_PRODUCTS_TARGET inline __m256d product2(__m256d a, __m256d b)
{
    const __m256d re = _mm256_movedup_pd(a), im = _mm256_permute_pd(a, 0xf);
    // addsub subtracts in the real places and adds in the imaginary ones. For (1 + 2i)(3 + 4i) the
    // two products are (3, 4) and (8, 6), which gives (3 - 8, 4 + 6) = -5 + 10i.
    return _mm256_addsub_pd(_mm256_mul_pd(re, b), _mm256_mul_pd(im, _mm256_permute_pd(b, 0x5)));
}

CORVANA_PRODUCTS_TARGET inline __m128d product1(__m128d a, __m128d b)
{
    const __m128d re = _mm_movedup_pd(a), im = _mm_permute_pd(a, 0x3);
    return _mm_addsub_pd(_mm_mul_pd(re, b), _mm_mul_pd(im, _mm_permute_pd(b, 0x1)));
}

// factor[k], factor[k + 1] times the two values in v, by the operator where the fast product has a NaN.
CORVANA_PRODUCTS_TARGET inline __m256d checkedProduct2(const std::complex<double> *factor, __m256d v)
{
    const __m256d p = product2(_mm256_loadu_pd(reinterpret_cast<const double *>(factor)), v);
    // Only a NaN compares unordered with itself, so a zero mask means that none of the four parts
    // is NaN. One NaN sends both values to the operator, which repeats the good one unchanged.
    if (_mm256_movemask_pd(_mm256_cmp_pd(p, p, _CMP_UNORD_Q)) == 0)
        return p;
    alignas(32) std::complex<double> both[2];
    // The aligned store and load need the 32-byte alignment of both.
    _mm256_store_pd(reinterpret_cast<double *>(both), v);
    both[0] = factor[0] * both[0];
    both[1] = factor[1] * both[1];
    return _mm256_load_pd(reinterpret_cast<const double *>(both));
}

CORVANA_PRODUCTS_TARGET inline __m128d checkedProduct1(const std::complex<double> *factor, __m128d v)
{
    const __m128d p = product1(_mm_loadu_pd(reinterpret_cast<const double *>(factor)), v);
    if (_mm_movemask_pd(_mm_cmpunord_pd(p, p)) == 0)
        return p;
    const std::complex<double> one = factor[0] * std::complex<double>(_mm_cvtsd_f64(v), _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)));
    // _mm_set_pd takes the high half first, hence the imaginary part before the real one.
    return _mm_set_pd(one.imag(), one.real());
}

template <bool Add, bool Scaled = false, bool Twice = false>
CORVANA_PRODUCTS_TARGET void avxRows(const std::complex<double> *a, const std::complex<double> *b,
                                     std::complex<double> *out, std::size_t nPoints, std::size_t n, double scale = 1.0,
                                     const std::complex<double> *c = nullptr)
{
    const __m256d scale2 = _mm256_set1_pd(scale);
    for (std::size_t i = 0; i < nPoints; ++i) {
        const double *y = reinterpret_cast<const double *>(b + i * n);
        double *z = reinterpret_cast<double *>(out + i * n);
        std::size_t k = 0;
        // Pairs stay within one row, as the factors start again at a[0] in the next. With n = 5
        // the pairs start at k = 0 and 2, and k = 4 is left for the single step below.
        for (; k + 2 <= n; k += 2) {
            __m256d p = _mm256_loadu_pd(y + 2 * k);
            if constexpr (Scaled)
                p = _mm256_mul_pd(p, scale2);
            if constexpr (Twice)
                p = checkedProduct2(c + k, p);
            // A null a skips the product instead of multiplying by 1 + 0i, which could turn an
            // imaginary part of -0 into +0.
            if (a)
                p = checkedProduct2(a + k, p);
            if constexpr (Add)
                p = _mm256_add_pd(_mm256_loadu_pd(z + 2 * k), p);
            _mm256_storeu_pd(z + 2 * k, p);
        }
        if (k < n) {
            __m128d p = _mm_loadu_pd(y + 2 * k);
            if constexpr (Scaled)
                p = _mm_mul_pd(p, _mm256_castpd256_pd128(scale2));
            if constexpr (Twice)
                p = checkedProduct1(c + k, p);
            if (a)
                p = checkedProduct1(a + k, p);
            if constexpr (Add)
                p = _mm_add_pd(_mm_loadu_pd(z + 2 * k), p);
            _mm_storeu_pd(z + 2 * k, p);
        }
    }
}

bool avxAvailable()
{
    // The processor is asked once; the initialisation of a local static is thread-safe, so
    // concurrent first calls are fine.
    static const bool available = __builtin_cpu_supports("avx");
    return available;
}
#endif

// The loop is chosen once per call. scale is used only with Scaled and c is read only with Twice,
// so callers without them pass 1.0 and null.
template <bool Add, bool Scaled, bool Twice>
void rows(const std::complex<double> *a, const std::complex<double> *b, std::complex<double> *out, std::size_t nPoints,
          std::size_t n, double scale, const std::complex<double> *c)
{
#ifdef CORVANA_PRODUCTS_AVX
    if (avxAvailable())
        return avxRows<Add, Scaled, Twice>(a, b, out, nPoints, n, scale, c);
#endif
    plainRows<Add, Scaled, Twice>(a, b, out, nPoints, n, scale, c);
}

} // namespace

void multiply(const std::complex<double> *a, const std::complex<double> *b, std::complex<double> *out,
              std::size_t nPoints, std::size_t n)
{
    rows<false, false, false>(a, b, out, nPoints, n, 1.0, nullptr);
}

void multiplyAdd(const std::complex<double> *a, const std::complex<double> *b, std::complex<double> *sum,
                 std::size_t nPoints, std::size_t n)
{
    rows<true, false, false>(a, b, sum, nPoints, n, 1.0, nullptr);
}

void multiplyAddScaled(const std::complex<double> *a, const std::complex<double> *b, double scale,
                       std::complex<double> *sum, std::size_t nPoints, std::size_t n)
{
    rows<true, true, false>(a, b, sum, nPoints, n, scale, nullptr);
}

void multiplyScaled(const std::complex<double> *a, const std::complex<double> *b, double scale,
                    std::complex<double> *out, std::size_t nPoints, std::size_t n)
{
    rows<false, true, false>(a, b, out, nPoints, n, scale, nullptr);
}

void multiplyAddTwice(const std::complex<double> *a, const std::complex<double> *c, const std::complex<double> *b,
                      std::complex<double> *sum, std::size_t nPoints, std::size_t n)
{
    // c moves from second place to last here; b and c have the same type, so the compiler would
    // not notice a swap. Unlike a, c must not be null.
    rows<true, false, true>(a, b, sum, nPoints, n, 1.0, c);
}

void multiplyTwice(const std::complex<double> *a, const std::complex<double> *c, const std::complex<double> *b,
                   std::complex<double> *out, std::size_t nPoints, std::size_t n)
{
    rows<false, false, true>(a, b, out, nPoints, n, 1.0, c);
}

} // namespace Zan::FieldProducts
