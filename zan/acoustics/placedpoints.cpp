/*
 * Applies a placement to an array of points, four at a time where the processor has AVX2 and one
 * at a time elsewhere, choosing the path at run time. The vector path regroups interleaved
 * coordinates into lanes, applies the matrix and interleaves the results again. Both paths must
 * give the same numbers, so the arithmetic here has to change together with
 * Placement::transformPoint.
 */
#include "zan/acoustics/placedpoints_p.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define CORVANA_PLACED_AVX2 1
#endif

namespace Zan {

namespace {

#ifdef CORVANA_PLACED_AVX2
// Turns AVX2 on for the marked functions alone; they may run only after avx2Available() has
// returned true.
#define CORVANA_PLACED_TARGET __attribute__((target("avx2")))

// Four points' parts (x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3) as xs, ys and zs: each lane taken where it
// lies, then put in order; the same blends and orders the other way round.
struct Parts4
{
    __m256d x, y, z;
};

// Reads twelve consecutive doubles, so Point must be exactly x, y, z with no padding. For x the
// blends give x0 x3 x2 x1, and the permutation swaps lanes 1 and 3.
CORVANA_PLACED_TARGET inline Parts4 load4(const Point *p)
{
    const double *d = &p->x;
    const __m256d a = _mm256_loadu_pd(d), b = _mm256_loadu_pd(d + 4), c = _mm256_loadu_pd(d + 8);
    return {_mm256_permute4x64_pd(_mm256_blend_pd(_mm256_blend_pd(a, b, 0b0100), c, 0b0010), 0b01101100),
            _mm256_permute4x64_pd(_mm256_blend_pd(_mm256_blend_pd(a, b, 0b1001), c, 0b0100), 0b10110001),
            _mm256_permute4x64_pd(_mm256_blend_pd(_mm256_blend_pd(a, b, 0b0010), c, 0b1001), 0b11000110)};
}

// Each permutation only swaps lanes, so it is its own inverse and load4's constants serve again.
CORVANA_PLACED_TARGET inline void store4(Parts4 r, Point *p)
{
    double *d = &p->x;
    const __m256d x = _mm256_permute4x64_pd(r.x, 0b01101100), y = _mm256_permute4x64_pd(r.y, 0b10110001),
                  z = _mm256_permute4x64_pd(r.z, 0b11000110);
    _mm256_storeu_pd(d, _mm256_blend_pd(_mm256_blend_pd(x, y, 0b0010), z, 0b0100));
    _mm256_storeu_pd(d + 4, _mm256_blend_pd(_mm256_blend_pd(x, y, 0b1001), z, 0b0010));
    _mm256_storeu_pd(d + 8, _mm256_blend_pd(_mm256_blend_pd(x, y, 0b0100), z, 0b1001));
}

// AVX2 without FMA: four points at a time, each part as transformPoint groups and rounds it.
CORVANA_PLACED_TARGET void placeAvx2(const Placement &t, const Point *in, std::size_t nPoints, Point *out)
{
    const __m256d ox = _mm256_set1_pd(t.origin.x), oy = _mm256_set1_pd(t.origin.y), oz = _mm256_set1_pd(t.origin.z);
    const __m256d m00 = _mm256_set1_pd(t.m[0][0]), m01 = _mm256_set1_pd(t.m[0][1]), m02 = _mm256_set1_pd(t.m[0][2]);
    const __m256d m10 = _mm256_set1_pd(t.m[1][0]), m11 = _mm256_set1_pd(t.m[1][1]), m12 = _mm256_set1_pd(t.m[1][2]);
    const __m256d m20 = _mm256_set1_pd(t.m[2][0]), m21 = _mm256_set1_pd(t.m[2][1]), m22 = _mm256_set1_pd(t.m[2][2]);
    // XOR with -0.0 flips the sign bit and XOR with 0.0 changes nothing, so mirroring needs no
    // branch in the loop.
    const __m256d flip = _mm256_set1_pd(t.mirrorZ ? -0.0 : 0.0);
    std::size_t i = 0;
    for (; i + 4 <= nPoints; i += 4) {
        const Parts4 p = load4(in + i);
        const __m256d vx = _mm256_sub_pd(p.x, ox), vy = _mm256_sub_pd(p.y, oy), vz = _mm256_sub_pd(p.z, oz);
        // Sums run left to right as in transformPoint; regrouping them could change the rounding.
        const __m256d rx = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(m00, vx), _mm256_mul_pd(m01, vy)), _mm256_mul_pd(m02, vz));
        const __m256d ry = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(m10, vx), _mm256_mul_pd(m11, vy)), _mm256_mul_pd(m12, vz));
        const __m256d rz = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(m20, vx), _mm256_mul_pd(m21, vy)), _mm256_mul_pd(m22, vz));
        store4({rx, ry, _mm256_xor_pd(rz, flip)}, out + i);
    }
    // Fewer than four points remain, too few for load4: ten points make two blocks and two single
    // ones.
    for (; i < nPoints; ++i)
        out[i] = t.transformPoint(in[i]);
}

bool avx2Available()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

} // namespace

void placePoints(const Placement &placement, const Point *in, std::size_t nPoints, Point *out)
{
#ifdef CORVANA_PLACED_AVX2
    if (avx2Available())
        return placeAvx2(placement, in, nPoints, out);
#endif
    for (std::size_t i = 0; i < nPoints; ++i)
        out[i] = placement.transformPoint(in[i]);
}

} // namespace Zan
