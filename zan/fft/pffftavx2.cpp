// The AVX2 engine. Only this file is compiled with AVX2 and FMA code generation, and the transforms reach
// it only after the processor said it has both (the check runs in pffft.cpp, compiled for any x86); everything it instantiates has internal linkage, so no
// AVX code can stand in for an inline function of the other engines.
#include "zan/fft/pffftkernels.h"

#if defined(__AVX2__) && defined(__FMA__)

#include "zan/fft/fftengine.h"
#include "zan/fft/ssevec4.h"

#include <immintrin.h>

#include <cstddef>

namespace {

// Passes and the lane combination with one block per register: [re of the four lanes | im of them], the
// block's own layout in memory. Eight complex values then take eight registers, so a radix-8 butterfly
// runs without spilling, and blocks move with whole-register loads and stores; the price is a swap of the
// halves for every product with i or a twiddle. The same arithmetic as the engine's up to rounding.
struct Avx2BlockKernels
{
    using B = __m256;
    // Passes with more columns (blocks between a column's inputs) stay on the two-block engine: from 128
    // on, 4 KiB or more apart, the inputs share cache sets and the one-block form ran up to 1.4 times slower.
    static constexpr int MaxBlockPassColumns = 64;

    static B load(const float *p) { return _mm256_loadu_ps(p); }
    static void store(float *p, B v) { _mm256_storeu_ps(p, v); }
    // Four interleaved complex values to and from a block.
    static B loadInterleaved(const float *p)
    {
        return _mm256_permutevar8x32_ps(_mm256_loadu_ps(p), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    }
    static void storeInterleaved(float *p, B v)
    {
        _mm256_storeu_ps(p, _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
    }
    template <bool Ordered>
    static B loadBlock(const float *p)
    {
        return Ordered ? loadInterleaved(p) : load(p);
    }

    static B swapHalves(B v) { return _mm256_permute2f128_ps(v, v, 0x01); }
    // Sign bits of the low (real) or high (imaginary) half.
    static B lowSign() { return _mm256_setr_ps(-0.0f, -0.0f, -0.0f, -0.0f, 0.0f, 0.0f, 0.0f, 0.0f); }
    static B highSign() { return _mm256_setr_ps(0.0f, 0.0f, 0.0f, 0.0f, -0.0f, -0.0f, -0.0f, -0.0f); }
    // The factor that turns swapHalves(v) into Sign · i · v: ±1, exact in a product.
    template <int Sign>
    static B signOfI()
    {
        return Sign < 0 ? _mm256_setr_ps(1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f)
                        : _mm256_setr_ps(-1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    // a ± Sign · i · v in one fused multiply-add, with the same result as a separate
    // product with Sign · i and an add or subtract.
    template <int Sign>
    static B addSignI(B a, B v)
    {
        return _mm256_fmadd_ps(swapHalves(v), signOfI<Sign>(), a);
    }
    template <int Sign>
    static B subSignI(B a, B v)
    {
        return _mm256_fnmadd_ps(swapHalves(v), signOfI<Sign>(), a);
    }
    // v · (wr + i wi) with wr = [c | c] and signedWi = [-s | s]; with [s | -s] the conjugate.
    static B twiddle(B v, B wr, B signedWi) { return _mm256_fmadd_ps(swapHalves(v), signedWi, _mm256_mul_ps(v, wr)); }
    // The imaginary factor of twiddle() for Sign · the forward twiddle's wi, from the same table.
    template <int Sign>
    static B signedWi(B wi)
    {
        return _mm256_xor_ps(wi, Sign < 0 ? lowSign() : highSign());
    }

    template <int Sign>
    static void butterfly(const B (&a)[2], B (&c)[2])
    {
        c[0] = _mm256_add_ps(a[0], a[1]);
        c[1] = _mm256_sub_ps(a[0], a[1]);
    }
    template <int Sign>
    static void butterfly(const B (&a)[4], B (&c)[4])
    {
        const B t0 = _mm256_add_ps(a[0], a[2]), t1 = _mm256_sub_ps(a[0], a[2]);
        const B t2 = _mm256_add_ps(a[1], a[3]), t3 = _mm256_sub_ps(a[1], a[3]);
        c[0] = _mm256_add_ps(t0, t2);
        c[2] = _mm256_sub_ps(t0, t2);
        c[1] = addSignI<Sign>(t1, t3);
        c[3] = subSignI<Sign>(t1, t3);
    }
    template <int Sign>
    static void butterfly(const B (&a)[8], B (&c)[8])
    {
        const B h = _mm256_set1_ps(0.707106781186547524400844f);
        B e[4], o[4];
        butterfly<Sign>({a[0], a[2], a[4], a[6]}, e);
        butterfly<Sign>({a[1], a[3], a[5], a[7]}, o);
        // (o + Sign i o) h and (Sign i o - o) h, each as one product and one fused multiply-add.
        const B hSign = _mm256_mul_ps(h, signOfI<Sign>());
        o[1] = _mm256_fmadd_ps(swapHalves(o[1]), hSign, _mm256_mul_ps(o[1], h));
        o[3] = _mm256_fmsub_ps(swapHalves(o[3]), hSign, _mm256_mul_ps(o[3], h));
        for (int m = 0; m < 4; ++m) {
            if (m == 2) {
                c[2] = addSignI<Sign>(e[2], o[2]);
                c[6] = subSignI<Sign>(e[2], o[2]);
                continue;
            }
            c[m] = _mm256_add_ps(e[m], o[m]);
            c[m + 4] = _mm256_sub_ps(e[m], o[m]);
        }
    }

    template <int P, int Sign, bool Twiddled, bool OrderedIn>
    static void passColumn(int r, std::ptrdiff_t outStride, const float *src, float *dst, const B (&wr)[P],
                           const B (&wi)[P])
    {
        const std::ptrdiff_t inStride = 8 * std::ptrdiff_t(r);
        for (int s = 0; s < r; ++s, src += 8, dst += 8)
            columnStep<P, Sign, Twiddled, OrderedIn>(inStride, outStride, src, dst, wr, wi);
    }
    template <int P, int Sign, bool Twiddled, bool OrderedIn>
    static void columnStep(std::ptrdiff_t inStride, std::ptrdiff_t outStride, const float *src, float *dst,
                           const B (&wr)[P], const B (&wi)[P])
    {
        B a[P], c[P];
        for (int q = 0; q < P; ++q) {
            a[q] = loadBlock<OrderedIn>(src + inStride * q);
            if (Twiddled && q > 0)
                a[q] = twiddle(a[q], wr[q], wi[q]);
        }
        butterfly<Sign>(a, c);
        for (int m = 0; m < P; ++m)
            store(dst + outStride * m, c[m]);
    }
    // The engine's pass (FftEngine::pass) for P = 2, 4 and 8.
    template <int P, int Sign, bool OrderedIn>
    static void pass(int r, int l1, const float *in, float *out, const float *tw)
    {
        const std::ptrdiff_t outStride = 8 * std::ptrdiff_t(r) * l1;
        B wr[P] = {}, wi[P] = {};
        passColumn<P, Sign, false, OrderedIn>(r, outStride, in, out, wr, wi);
        for (int k = 1; k < l1; ++k) {
            for (int q = 1; q < P; ++q) {
                wr[q] = _mm256_broadcast_ss(tw + 2 * (k * (P - 1) + q - 1));
                wi[q] = signedWi<Sign>(_mm256_broadcast_ss(tw + 2 * (k * (P - 1) + q - 1) + 1));
            }
            passColumn<P, Sign, true, false>(r, outStride, in + 8 * std::ptrdiff_t(r) * P * k,
                                             out + 8 * std::ptrdiff_t(r) * k, wr, wi);
        }
    }

    // The engine's forward lane combination (FftEngine::laneCombine), one block of four k at a time.
    template <bool Ordered>
    static void laneCombine(const PFFFT_Setup &s, const float *in, float *out)
    {
        const int blocks = s.laneLength / 4;
        for (int b = 0; b < blocks; ++b)
            combineBlock<Ordered>(in + 32 * b, s.laneTwiddles + 24 * b, out + 8 * b, 8 * std::ptrdiff_t(blocks));
    }
    // Lane combination of one block: the four consecutive blocks at in, the block's lane twiddles at tw,
    // its four results at out, outStride apart.
    template <bool Ordered>
    static void combineBlock(const float *in, const float *tw, float *out, std::ptrdiff_t outStride)
    {
        B y[4];
        for (int l = 0; l < 4; ++l)
            y[l] = load(in + 8 * l);
        // Transposes the real and the imaginary halves at once.
        const B t0 = _mm256_unpacklo_ps(y[0], y[1]), t1 = _mm256_unpacklo_ps(y[2], y[3]);
        const B t2 = _mm256_unpackhi_ps(y[0], y[1]), t3 = _mm256_unpackhi_ps(y[2], y[3]);
        y[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
        y[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
        y[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
        y[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
        for (int j = 1; j < 4; ++j) {
            const float *w = tw + 8 * (j - 1);
            y[j] = twiddle(y[j], _mm256_broadcast_ps(reinterpret_cast<const __m128 *>(w)),
                           signedWi<-1>(_mm256_broadcast_ps(reinterpret_cast<const __m128 *>(w + 4))));
        }
        B x[4];
        butterfly<-1>(y, x);
        for (int m = 0; m < 4; ++m) {
            if (Ordered)
                storeInterleaved(out + outStride * m, x[m]);
            else
                store(out + outStride * m, x[m]);
        }
    }

    // The last forward pass (radix P, one block per column) and the lane combination in one sweep:
    // some columns at a time into a scratch that stays in the first-level cache, then the lane
    // blocks they make, instead of a whole pass through memory between the two; each lane block's
    // results then fill whole cache lines. in holds the passes before. Paid off for radix 8 only (a
    // radix-4 last pass ran up to 1.1 times slower joined at most sizes). Only for a multiple of 16
    // columns (joinsColumns); 32 at a time ran faster where there are more than 64, 16 below.
    static bool joinsColumns(int columns) { return columns % 16 == 0 && columns <= MaxJoinedColumns; }
    // Beyond, with the arrays outside the second-level cache, the joined pass ran up to 1.3 times slower
    // in the benchmark.
    static constexpr int MaxJoinedColumns = 512;
    template <int P, bool Ordered>
    static void lastPassAndLaneCombine(const PFFFT_Setup &s, const float *in, float *out, const float *tw)
    {
        const int l1 = s.laneLength / P;
        if (l1 > 64 && l1 % 32 == 0)
            lastPassAndLaneCombine<P, Ordered, 32>(s, in, out, tw);
        else
            lastPassAndLaneCombine<P, Ordered, 16>(s, in, out, tw);
    }
    template <int P, bool Ordered, int JoinedColumns>
    static void lastPassAndLaneCombine(const PFFFT_Setup &s, const float *in, float *out, const float *tw)
    {
        const int l1 = s.laneLength / P, blocks = s.laneLength / 4;
        const std::ptrdiff_t outStride = 8 * std::ptrdiff_t(blocks);
        alignas(32) float scratch[P][8 * JoinedColumns];
        for (int k0 = 0; k0 < l1; k0 += JoinedColumns) {
            for (int i = 0; i < JoinedColumns; ++i) {
                const int k = k0 + i;
                B a[P], c[P];
                a[0] = load(in + 8 * P * k);
                for (int q = 1; q < P; ++q) {
                    a[q] = load(in + 8 * (P * k + q));
                    if (k > 0) {
                        const float *w = tw + 2 * (k * (P - 1) + q - 1);
                        a[q] = twiddle(a[q], _mm256_broadcast_ss(w), signedWi<-1>(_mm256_broadcast_ss(w + 1)));
                    }
                }
                butterfly<-1>(a, c);
                for (int m = 0; m < P; ++m)
                    store(scratch[m] + 8 * i, c[m]);
            }
            // Block k + l1 m of the pass's output is lane k mod 4 of lane block (k + l1 m) / 4.
            for (int m = 0; m < P; ++m) {
                for (int j = 0; j < JoinedColumns / 4; ++j) {
                    const int b = (k0 + l1 * m) / 4 + j;
                    combineBlock<Ordered>(scratch[m] + 32 * j, s.laneTwiddles + 24 * b, out + 8 * b, outStride);
                }
            }
        }
    }
};

// Two independent four-float vectors of the engine in one register: the low half from one block, the
// high half from another. Every shuffle but joinHalves stays within its half, so each half computes what
// SseVec4 would.
struct Avx2Vec4x2
{
    using V = __m256;
    static constexpr int Blocks = 2;
    using BlockKernels = Avx2BlockKernels;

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
