#pragma once

// The table of pistonDirectivity for the vectorised field passes: four arguments at a time in AVX2
// registers, so that a pass keeps a value's whole evaluation in registers.

#include <cstddef>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define CORVANA_DIRECTIVITY_AVX2 1
#endif

namespace Zan {

namespace PistonDirectivityDetail {

// One polynomial per unit interval below TableEnd, Coefficients each, lowest first, in t = 2 (x - i) - 1.
constexpr int TableEnd = 48;
constexpr int Coefficients = 13;
// Below SeriesEnd the power series.
constexpr double SeriesEnd = 0.05;

const double *intervalTable();

#ifdef CORVANA_DIRECTIVITY_AVX2
// The directivity at four arguments without branches: each lane computes the table's polynomial (its
// argument clamped into the table, NaN to the first interval) and the series, and keeps the one that
// holds; 1 for 0, negative and NaN arguments. far gets the lanes at TableEnd or beyond, whose factor
// is of no use.
__attribute__((target("avx2,fma"))) inline __m256d nearDirectivity4(const double *interval, __m256d x, __m256d &far)
{
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0), two = _mm256_set1_pd(2.0);
    const __m256d seriesEnd = _mm256_set1_pd(SeriesEnd), tableEnd = _mm256_set1_pd(TableEnd);
    // The largest double below TableEnd: arguments in the table keep their value.
    const __m256d lastInside = _mm256_set1_pd(0x1.7ffffffffffffp+5);
    static_assert(TableEnd == 48, "lastInside is the double below TableEnd");
    // maxpd gives its second operand for NaN.
    const __m256d clamped = _mm256_min_pd(_mm256_max_pd(x, zero), lastInside);
    const __m128i i = _mm256_cvttpd_epi32(clamped);
    const __m256d t = _mm256_fmsub_pd(two, _mm256_sub_pd(clamped, _mm256_cvtepi32_pd(i)), one);
    // Each lane's coefficients, four rows of four at a time turned into four columns (cheaper than
    // gathers).
    alignas(16) int first[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(first), i);
    const double *row[4] = {interval + Coefficients * first[0], interval + Coefficients * first[1],
                            interval + Coefficients * first[2], interval + Coefficients * first[3]};
    __m256d c[Coefficients];
    for (int m = 0; m + 4 <= Coefficients; m += 4) {
        const __m256d a0 = _mm256_loadu_pd(row[0] + m), a1 = _mm256_loadu_pd(row[1] + m);
        const __m256d a2 = _mm256_loadu_pd(row[2] + m), a3 = _mm256_loadu_pd(row[3] + m);
        const __m256d lo01 = _mm256_unpacklo_pd(a0, a1), hi01 = _mm256_unpackhi_pd(a0, a1);
        const __m256d lo23 = _mm256_unpacklo_pd(a2, a3), hi23 = _mm256_unpackhi_pd(a2, a3);
        c[m] = _mm256_permute2f128_pd(lo01, lo23, 0x20);
        c[m + 1] = _mm256_permute2f128_pd(hi01, hi23, 0x20);
        c[m + 2] = _mm256_permute2f128_pd(lo01, lo23, 0x31);
        c[m + 3] = _mm256_permute2f128_pd(hi01, hi23, 0x31);
    }
    c[12] = _mm256_set_pd(row[3][12], row[2][12], row[1][12], row[0][12]);
    // Degree 12 by Estrin's scheme.
    const __m256d t2 = _mm256_mul_pd(t, t), t4 = _mm256_mul_pd(t2, t2), t8 = _mm256_mul_pd(t4, t4);
    const __m256d p01 = _mm256_fmadd_pd(c[1], t, c[0]), p23 = _mm256_fmadd_pd(c[3], t, c[2]);
    const __m256d p45 = _mm256_fmadd_pd(c[5], t, c[4]), p67 = _mm256_fmadd_pd(c[7], t, c[6]);
    const __m256d p89 = _mm256_fmadd_pd(c[9], t, c[8]), p1011 = _mm256_fmadd_pd(c[11], t, c[10]);
    const __m256d p0_3 = _mm256_fmadd_pd(p23, t2, p01), p4_7 = _mm256_fmadd_pd(p67, t2, p45);
    const __m256d p8_11 = _mm256_fmadd_pd(p1011, t2, p89);
    const __m256d p0_7 = _mm256_fmadd_pd(p4_7, t4, p0_3), p8_12 = _mm256_fmadd_pd(c[12], t4, p8_11);
    const __m256d d = _mm256_fmadd_pd(p8_12, t8, p0_7);
    const __m256d inside = _mm256_and_pd(_mm256_cmp_pd(x, seriesEnd, _CMP_GE_OQ), _mm256_cmp_pd(x, tableEnd, _CMP_LT_OQ));
    // 1 - x^2/8 + x^4/192 - x^6/9216.
    const __m256d eighth = _mm256_set1_pd(-1.0 / 8), s4 = _mm256_set1_pd(1.0 / 192), s6 = _mm256_set1_pd(1.0 / 9216);
    const __m256d z = _mm256_mul_pd(x, x);
    const __m256d sz = _mm256_fmadd_pd(z, _mm256_fnmadd_pd(z, s6, s4), eighth);
    const __m256d near = _mm256_fmadd_pd(z, sz, one);
    const __m256d inSeries = _mm256_and_pd(_mm256_cmp_pd(x, zero, _CMP_GT_OQ), _mm256_cmp_pd(x, seriesEnd, _CMP_LT_OQ));
    far = _mm256_cmp_pd(x, tableEnd, _CMP_GE_OQ);
    return _mm256_blendv_pd(_mm256_blendv_pd(one, near, inSeries), d, inside);
}
#endif

} // namespace PistonDirectivityDetail

} // namespace Zan
