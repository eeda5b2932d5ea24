#pragma once

#include <xmmintrin.h>
#include <emmintrin.h>

namespace Zan {

// Four-float vector operations of the FFT engine on SSE registers. ScalarVec4 mirrors every operation
// with plain floats in the same order, so both give the same numbers.
//
// Tag only tells instantiations apart: a file compiled for another instruction set instantiates it with
// a tag of its own in an anonymous namespace, so that none of its functions can stand in for SseVec4's.
template <class Tag>
struct SseVec4Ops
{
    using V = __m128;
    static constexpr int Blocks = 1;

    static V zero() { return _mm_setzero_ps(); }
    static V set1(float x) { return _mm_set1_ps(x); }
    static V load1(const float *p) { return _mm_load1_ps(p); }
    static V load(const float *p) { return _mm_load_ps(p); }
    static void store(float *p, V v) { _mm_store_ps(p, v); }

    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V neg(V a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
    // a b + c and a b - c, rounded twice here.
    static V mulAdd(V a, V b, V c) { return add(mul(a, b), c); }
    static V mulSub(V a, V b, V c) { return sub(mul(a, b), c); }

    // One block per vector: the second address of a step is never used.
    static V load2(const float *p, const float *) { return load(p); }
    static void store2(float *p, float *, V v) { store(p, v); }
    static V load1x2(const float *p, const float *) { return load1(p); }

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

struct SseTag;
using SseVec4 = SseVec4Ops<SseTag>;

} // namespace Zan
