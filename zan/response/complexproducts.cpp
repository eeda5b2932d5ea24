#include "zan/response/complexproducts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zan {

namespace {

#if defined(__SSE2__)
// (a + bi)(c + di) as the compiler expands operator*=: ac - bd and ad + bc, where x - y is x + (-y)
// and the sums and products commute exactly.
inline __m128d product(__m128d ab, __m128d cd)
{
    const __m128d negateReal = _mm_set_pd(0.0, -0.0);
    const __m128d acBc = _mm_mul_pd(ab, _mm_unpacklo_pd(cd, cd));
    const __m128d bdAd = _mm_mul_pd(_mm_shuffle_pd(ab, ab, 1), _mm_unpackhi_pd(cd, cd));
    return _mm_add_pd(acBc, _mm_xor_pd(bdAd, negateReal));
}
#endif

} // namespace

void multiplyInPlace(std::complex<double> *out, const std::complex<double> *by, std::size_t count)
{
    std::size_t k = 0;
#if defined(__SSE2__)
    // Four at a time; where any part comes out NaN, operator*= would call its recovery, so those four
    // are made by it.
    double *x = reinterpret_cast<double *>(out);
    const double *y = reinterpret_cast<const double *>(by);
    for (; k + 4 <= count; k += 4) {
        const __m128d p0 = product(_mm_loadu_pd(x + 2 * k), _mm_loadu_pd(y + 2 * k));
        const __m128d p1 = product(_mm_loadu_pd(x + 2 * k + 2), _mm_loadu_pd(y + 2 * k + 2));
        const __m128d p2 = product(_mm_loadu_pd(x + 2 * k + 4), _mm_loadu_pd(y + 2 * k + 4));
        const __m128d p3 = product(_mm_loadu_pd(x + 2 * k + 6), _mm_loadu_pd(y + 2 * k + 6));
        const __m128d nan = _mm_or_pd(_mm_or_pd(_mm_cmpunord_pd(p0, p0), _mm_cmpunord_pd(p1, p1)),
                                      _mm_or_pd(_mm_cmpunord_pd(p2, p2), _mm_cmpunord_pd(p3, p3)));
        if (_mm_movemask_pd(nan) != 0) {
            for (std::size_t i = k; i < k + 4; ++i)
                out[i] *= by[i];
            continue;
        }
        _mm_storeu_pd(x + 2 * k, p0);
        _mm_storeu_pd(x + 2 * k + 2, p1);
        _mm_storeu_pd(x + 2 * k + 4, p2);
        _mm_storeu_pd(x + 2 * k + 6, p3);
    }
#endif
    for (; k < count; ++k)
        out[k] *= by[k];
}

} // namespace Zan
