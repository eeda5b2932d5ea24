#pragma once

#include <xmmintrin.h>
#include <emmintrin.h>

namespace Zan {

// Four-float vector operations of the FFT engine on SSE registers. ScalarVec4 mirrors every operation
// with plain floats in the same order, so both give the same numbers.
struct SseVec4
{
    using V = __m128;

    static V zero() { return _mm_setzero_ps(); }
    static V set1(float x) { return _mm_set1_ps(x); }
    static V load1(const float *p) { return _mm_load1_ps(p); }
    static V load(const float *p) { return _mm_load_ps(p); }
    static void store(float *p, V v) { _mm_store_ps(p, v); }

    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V neg(V a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }

    // [b0, a1, a2, a3]
    static V moveLane0(V a, V b) { return _mm_move_ss(a, b); }
    // [v0, v3, v2, v1]
    static V reverse123(V v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 2, 3, 0)); }

    // (a, b) = [r0 i0 r1 i1], [r2 i2 r3 i3]  ->  re = [r0 r1 r2 r3], im = [i0 i1 i2 i3]
    static void uninterleave(V a, V b, V &re, V &im)
    {
        re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    }
    // Inverse of uninterleave.
    static void interleave(V re, V im, V &a, V &b)
    {
        a = _mm_unpacklo_ps(re, im);
        b = _mm_unpackhi_ps(re, im);
    }
    static void transpose(V &r0, V &r1, V &r2, V &r3) { _MM_TRANSPOSE4_PS(r0, r1, r2, r3); }
};

} // namespace Zan
