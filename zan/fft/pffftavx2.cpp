// The AVX2 engine. Only this file is compiled with AVX2 and FMA code generation, and the transforms reach
// it only after the processor said it has both (the check runs in pffft.cpp, compiled for any x86); everything it instantiates has internal linkage, so no
// AVX code can stand in for an inline function of the other engines.
#include "zan/fft/pffftkernels.h"

#if defined(__AVX2__) && defined(__FMA__)

#include "zan/fft/fftengine.h"
#include "zan/fft/ssevec4.h"

#include <immintrin.h>

namespace {

// Two independent four-float vectors of the engine in one register: the low half from one block, the
// high half from another. Every shuffle but joinHalves stays within its half, so each half computes what
// SseVec4 would.
struct Avx2Vec4x2
{
    using V = __m256;
    static constexpr int Blocks = 2;

    static V zero() { return _mm256_setzero_ps(); }
    static V set1(float x) { return _mm256_set1_ps(x); }
    static V load1(const float *p) { return _mm256_broadcast_ss(p); }
    static V load1x2(const float *p, const float *p1)
    {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_broadcast_ss(p)), _mm_broadcast_ss(p1), 1);
    }
    static V load2(const float *p, const float *p1)
    {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(p)), _mm_load_ps(p1), 1);
    }
    static void store2(float *p, float *p1, V v)
    {
        _mm_store_ps(p, _mm256_castps256_ps128(v));
        _mm_store_ps(p1, _mm256_extractf128_ps(v, 1));
    }

    static V add(V a, V b) { return _mm256_add_ps(a, b); }
    static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
    static V neg(V a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
    static V mulAdd(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
    static V mulSub(V a, V b, V c) { return _mm256_fmsub_ps(a, b, c); }

    static V moveLane0(V a, V b) { return _mm256_blend_ps(a, b, 0x11); }
    // [high half of a, low half of b]: the one operation that crosses the halves.
    static V joinHalves(V a, V b) { return _mm256_permute2f128_ps(a, b, 0x21); }
    static V reverse123(V v) { return _mm256_permute_ps(v, _MM_SHUFFLE(1, 2, 3, 0)); }
    static void uninterleave(V a, V b, V &re, V &im)
    {
        re = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        im = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    }
    static void interleave(V re, V im, V &a, V &b)
    {
        a = _mm256_unpacklo_ps(re, im);
        b = _mm256_unpackhi_ps(re, im);
    }
    static void transpose(V &r0, V &r1, V &r2, V &r3)
    {
        const V t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
        const V t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
        r0 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
        r1 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
        r2 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
        r3 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
    }
};

// Four floats for the backward real split, whose blocks depend on their neighbours: the SSE operations, compiled
// here with VEX encoding and fused multiply-adds, under a tag that keeps them apart from the SSE engine's.
struct Avx2FileTag;
using Fma4 = Zan::SseVec4Ops<Avx2FileTag>;

using Engine = Zan::FftEngine<Avx2Vec4x2, Fma4>;

const Zan::PffftKernels Kernels = {&Engine::transform, &Engine::zreorder, &Engine::zconvolveAccumulate};

} // namespace

const Zan::PffftKernels *Zan::avx2FftEngine()
{
    return &Kernels;
}

#else

const Zan::PffftKernels *Zan::avx2FftEngine()
{
    return nullptr;
}

#endif
