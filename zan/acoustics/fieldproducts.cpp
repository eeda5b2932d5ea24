#include "zan/acoustics/fieldproducts_p.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define CORVANA_PRODUCTS_AVX 1
#endif

namespace Zan::FieldProducts {

std::complex<double> byOperator(std::complex<double> a, std::complex<double> b)
{
    return a * b;
}

namespace {

// Scaled: b times scale first, as std::complex's *= with a double gives it.
template <bool Add, bool Scaled = false>
void plainRows(const std::complex<double> *a, const std::complex<double> *b, std::complex<double> *out,
               std::size_t nPoints, std::size_t n, double scale = 1.0)
{
    for (std::size_t i = 0; i < nPoints; ++i)
        for (std::size_t k = 0; k < n; ++k) {
            std::complex<double> x = b[i * n + k];
            if constexpr (Scaled)
                x *= scale;
            if constexpr (Add)
                out[i * n + k] += a ? a[k] * x : x;
            else
                out[i * n + k] = a[k] * x;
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
    return _mm256_addsub_pd(_mm256_mul_pd(re, b), _mm256_mul_pd(im, _mm256_permute_pd(b, 0x5)));
}

CORVANA_PRODUCTS_TARGET inline __m128d product1(__m128d a, __m128d b)
{
    const __m128d re = _mm_movedup_pd(a), im = _mm_permute_pd(a, 0x3);
    return _mm_addsub_pd(_mm_mul_pd(re, b), _mm_mul_pd(im, _mm_permute_pd(b, 0x1)));
}

template <bool Add, bool Scaled = false>
CORVANA_PRODUCTS_TARGET void avxRows(const std::complex<double> *a, const std::complex<double> *b,
                                     std::complex<double> *out, std::size_t nPoints, std::size_t n, double scale = 1.0)
{
    const double *x = reinterpret_cast<const double *>(a);
    const __m256d scale2 = _mm256_set1_pd(scale);
    const auto scaled = [scale](std::complex<double> v) {
        if constexpr (Scaled)
            v *= scale;
        return v;
    };
    for (std::size_t i = 0; i < nPoints; ++i) {
        const double *y = reinterpret_cast<const double *>(b + i * n);
        double *z = reinterpret_cast<double *>(out + i * n);
        std::size_t k = 0;
        for (; k + 2 <= n; k += 2) {
            __m256d v = _mm256_loadu_pd(y + 2 * k);
            if constexpr (Scaled)
                v = _mm256_mul_pd(v, scale2);
            __m256d p = a ? product2(_mm256_loadu_pd(x + 2 * k), v) : v;
            if (a && _mm256_movemask_pd(_mm256_cmp_pd(p, p, _CMP_UNORD_Q)) != 0) {
                alignas(32) std::complex<double> both[2] = {a[k] * scaled(b[i * n + k]), a[k + 1] * scaled(b[i * n + k + 1])};
                p = _mm256_load_pd(reinterpret_cast<const double *>(both));
            }
            if constexpr (Add)
                p = _mm256_add_pd(_mm256_loadu_pd(z + 2 * k), p);
            _mm256_storeu_pd(z + 2 * k, p);
        }
        if (k < n) {
            __m128d v = _mm_loadu_pd(y + 2 * k);
            if constexpr (Scaled)
                v = _mm_mul_pd(v, _mm256_castpd256_pd128(scale2));
            __m128d p = a ? product1(_mm_loadu_pd(x + 2 * k), v) : v;
            if (a && _mm_movemask_pd(_mm_cmpunord_pd(p, p)) != 0) {
                const std::complex<double> one = a[k] * scaled(b[i * n + k]);
                p = _mm_set_pd(one.imag(), one.real());
            }
            if constexpr (Add)
                p = _mm_add_pd(_mm_loadu_pd(z + 2 * k), p);
            _mm_storeu_pd(z + 2 * k, p);
        }
    }
}

bool avxAvailable()
{
    static const bool available = __builtin_cpu_supports("avx");
    return available;
}
#endif

} // namespace

void multiply(const std::complex<double> *a, const std::complex<double> *b, std::complex<double> *out,
              std::size_t nPoints, std::size_t n)
{
#ifdef CORVANA_PRODUCTS_AVX
    if (avxAvailable())
        return avxRows<false>(a, b, out, nPoints, n);
#endif
    plainRows<false>(a, b, out, nPoints, n);
}

void multiplyAdd(const std::complex<double> *a, const std::complex<double> *b, std::complex<double> *sum,
                 std::size_t nPoints, std::size_t n)
{
#ifdef CORVANA_PRODUCTS_AVX
    if (avxAvailable())
        return avxRows<true>(a, b, sum, nPoints, n);
#endif
    plainRows<true>(a, b, sum, nPoints, n);
}

void multiplyAddScaled(const std::complex<double> *a, const std::complex<double> *b, double scale,
                       std::complex<double> *sum, std::size_t nPoints, std::size_t n)
{
#ifdef CORVANA_PRODUCTS_AVX
    if (avxAvailable())
        return avxRows<true, true>(a, b, sum, nPoints, n, scale);
#endif
    plainRows<true, true>(a, b, sum, nPoints, n, scale);
}

} // namespace Zan::FieldProducts
