// The AVX2 engine. Only this file is compiled with AVX2 and FMA code generation, and the transforms reach
// it only after the processor said it has both (the check runs in pffft.cpp, compiled for any x86); everything it instantiates has internal linkage, so no
// AVX code can stand in for an inline function of the other engines.
#include "zan/fft/pffftkernels.h"

#if defined(__AVX2__) && defined(__FMA__)

#include "zan/fft/fftengine.h"
#include "zan/fft/ssevec4.h"

#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace {

// The butterflies and column steps must melt into their loops; the compiler's own limits stop inlining
// partway in a unit of this size.
#define AlwaysInline inline __attribute__((always_inline))

using B = __m256;

inline B swapHalves(B v)
{
    return _mm256_permute2f128_ps(v, v, 0x01);
}
// Real and imaginary part of every complex value swapped.
inline B swapPairs(B v)
{
    return _mm256_permute_ps(v, _MM_SHUFFLE(2, 3, 0, 1));
}
// Between a block's two layouts: four interleaved complex values and [re of the four | im of them].
inline B splitFromInterleaved(B v)
{
    return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}
inline B interleavedFromSplit(B v)
{
    return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// One block per register in the engine's own layout, [re of the four lanes | im of them]: a product
// with i or a twiddle swaps the halves.
struct SplitBlocks
{
    template <bool InterleavedIn>
    static B load(const float *p)
    {
        const B v = _mm256_loadu_ps(p);
        return InterleavedIn ? splitFromInterleaved(v) : v;
    }
    // The factor that turns swapHalves(v) into Sign · i · v: ±1, exact in a product.
    template <int Sign>
    static B signOfI()
    {
        return Sign < 0 ? _mm256_setr_ps(1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f)
                        : _mm256_setr_ps(-1.0f, -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    // a ± Sign · i · v in one fused multiply-add, with the same result as a separate product with
    // Sign · i and an add or subtract.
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
    // A twiddle as the product needs it: wr = [c | c], wi = [-s | s] (Sign -1) or [s | -s] (the conjugate).
    struct Twiddle
    {
        B wr, wi;
    };
    template <int Sign>
    static Twiddle twiddleOf(B wr, B wi)
    {
        const B sign = Sign < 0 ? _mm256_setr_ps(-0.0f, -0.0f, -0.0f, -0.0f, 0.0f, 0.0f, 0.0f, 0.0f)
                                : _mm256_setr_ps(0.0f, 0.0f, 0.0f, 0.0f, -0.0f, -0.0f, -0.0f, -0.0f);
        return {wr, _mm256_xor_ps(wi, sign)};
    }
    // cos and sin at w, the same for every lane.
    template <int Sign>
    static Twiddle twiddleAt(const float *w)
    {
        return twiddleOf<Sign>(_mm256_broadcast_ss(w), _mm256_broadcast_ss(w + 1));
    }
    template <int Sign>
    static B twiddle(B v, const Twiddle &w)
    {
        return _mm256_fmadd_ps(swapHalves(v), w.wi, _mm256_mul_ps(v, w.wr));
    }
};

// One block per register as four interleaved complex values, the callers' layout: products with i and
// twiddles swap neighbours within each half, and the alternating add and subtract instructions apply
// the signs, so no sign mask or lane crossing is needed.
struct InterleavedBlocks
{
    template <bool InterleavedIn>
    static B load(const float *p)
    {
        const B v = _mm256_loadu_ps(p);
        return InterleavedIn ? v : interleavedFromSplit(v);
    }
    // a + i v and a - i v.
    static B addI(B a, B v) { return _mm256_addsub_ps(a, swapPairs(v)); }
    static B subI(B a, B v) { return _mm256_fmsubadd_ps(a, _mm256_set1_ps(1.0f), swapPairs(v)); }
    template <int Sign>
    static B addSignI(B a, B v)
    {
        return Sign < 0 ? subI(a, v) : addI(a, v);
    }
    template <int Sign>
    static B subSignI(B a, B v)
    {
        return Sign < 0 ? addI(a, v) : subI(a, v);
    }
    // wr = cos and wi = sin of every value, each repeated for the real and the imaginary part.
    struct Twiddle
    {
        B wr, wi;
    };
    template <int Sign>
    static Twiddle twiddleAt(const float *w)
    {
        return {_mm256_broadcast_ss(w), _mm256_broadcast_ss(w + 1)};
    }
    // v · w (Sign -1) or v · conj(w).
    template <int Sign>
    static B twiddle(B v, const Twiddle &w)
    {
        const B t = _mm256_mul_ps(swapPairs(v), w.wi);
        return Sign < 0 ? _mm256_fmaddsub_ps(v, w.wr, t) : _mm256_fmsubadd_ps(v, w.wr, t);
    }
};

// Butterflies on whole blocks in layout L: c[m] = sum over q of a[q] · e^(Sign 2 pi i q m / P).
template <class L, int Sign>
AlwaysInline void butterfly(const B (&a)[2], B (&c)[2])
{
    c[0] = _mm256_add_ps(a[0], a[1]);
    c[1] = _mm256_sub_ps(a[0], a[1]);
}
template <class L, int Sign>
AlwaysInline void butterfly(const B (&a)[4], B (&c)[4])
{
    const B t0 = _mm256_add_ps(a[0], a[2]), t1 = _mm256_sub_ps(a[0], a[2]);
    const B t2 = _mm256_add_ps(a[1], a[3]), t3 = _mm256_sub_ps(a[1], a[3]);
    c[0] = _mm256_add_ps(t0, t2);
    c[2] = _mm256_sub_ps(t0, t2);
    c[1] = L::template addSignI<Sign>(t1, t3);
    c[3] = L::template subSignI<Sign>(t1, t3);
}
template <class L, int Sign>
AlwaysInline void butterfly(const B (&a)[8], B (&c)[8])
{
    B e[4], o[4];
    butterfly<L, Sign>({a[0], a[2], a[4], a[6]}, e);
    butterfly<L, Sign>({a[1], a[3], a[5], a[7]}, o);
    c[0] = _mm256_add_ps(e[0], o[0]);
    c[4] = _mm256_sub_ps(e[0], o[0]);
    c[2] = L::template addSignI<Sign>(e[2], o[2]);
    c[6] = L::template subSignI<Sign>(e[2], o[2]);
    // e^(Sign 2 pi i / 8) o1 = h (o1 + Sign i o1) and e^(Sign 6 pi i / 8) o3 = -h (o3 - Sign i o3), the
    // factor h joining the sums and differences as fused multiply-adds.
    const B h = _mm256_set1_ps(0.707106781186547524400844f);
    const B t1 = L::template addSignI<Sign>(o[1], o[1]), t3 = L::template subSignI<Sign>(o[3], o[3]);
    c[1] = _mm256_fmadd_ps(t1, h, e[1]);
    c[5] = _mm256_fnmadd_ps(t1, h, e[1]);
    c[3] = _mm256_fnmadd_ps(t3, h, e[3]);
    c[7] = _mm256_fmadd_ps(t3, h, e[3]);
}

// Passes and the lane combination with one block per register, in either layout (see SplitBlocks and
// InterleavedBlocks). Eight complex values then take eight registers, so a radix-8 butterfly runs
// without spilling, and blocks move with whole-register loads and stores. The forward passes keep the
// callers' interleaved layout, which needs no shuffle to read the samples and the cheapest ones in the
// arithmetic, and leave the last pass in the layout the lane combination writes best; the backward
// passes keep the engine's. The same arithmetic as the engine's up to rounding.
struct Avx2BlockKernels
{
    // Passes with more columns (blocks between a column's inputs) stay on the two-block engine: from 128
    // on, 4 KiB or more apart, the inputs share cache sets and the one-block form ran up to 1.4 times
    // slower. Radix 4, with half the streams, still won at 256 (the first pass of 4096 complex values:
    // the transform ran 8 % faster).
    static bool takesPass(int p, int r) { return r <= 64 || (p == 4 && r <= 256); }

    template <class L, int P, int Sign, bool Twiddled, bool InterleavedIn>
    AlwaysInline static void columnStep(std::ptrdiff_t inStride, std::ptrdiff_t outStride, const float *src, float *dst,
                           const typename L::Twiddle (&w)[P])
    {
        B a[P], c[P];
        for (int q = 0; q < P; ++q) {
            a[q] = L::template load<InterleavedIn>(src + inStride * q);
            if (Twiddled && q > 0)
                a[q] = L::template twiddle<Sign>(a[q], w[q]);
        }
        butterfly<L, Sign>(a, c);
        for (int m = 0; m < P; ++m)
            _mm256_storeu_ps(dst + outStride * m, c[m]);
    }
    // The engine's pass (FftEngine::pass) for P = 2, 4 and 8, reading blocks in either layout and
    // writing them in L's.
    template <class L, int P, int Sign, bool InterleavedIn>
    static void pass(int r, int l1, const float *in, float *out, const float *tw, bool firstTwiddled, int width)
    {
        const std::ptrdiff_t inStride = 8 * std::ptrdiff_t(r), outStride = 8 * std::ptrdiff_t(r) * l1;
        typename L::Twiddle w[P] = {};
        for (int k = 0; k < l1; ++k) {
            const float *src = in + 8 * std::ptrdiff_t(r) * P * k;
            float *dst = out + 8 * std::ptrdiff_t(r) * k;
            if (k == 0 && !firstTwiddled) {
                for (int s = 0; s < width; ++s)
                    columnStep<L, P, Sign, false, InterleavedIn>(inStride, outStride, src + 8 * s, dst + 8 * s, w);
                continue;
            }
            for (int q = 1; q < P; ++q)
                w[q] = L::template twiddleAt<Sign>(tw + 2 * (k * (P - 1) + q - 1));
            for (int s = 0; s < width; ++s)
                columnStep<L, P, Sign, true, InterleavedIn>(inStride, outStride, src + 8 * s, dst + 8 * s, w);
        }
    }
    template <int P, int Sign, bool InterleavedIn>
    static void pass(bool interleavedOut, int r, int l1, const float *in, float *out, const float *tw,
                     bool firstTwiddled, int width)
    {
        if (interleavedOut)
            pass<InterleavedBlocks, P, Sign, InterleavedIn>(r, l1, in, out, tw, firstTwiddled, width);
        else
            pass<SplitBlocks, P, Sign, InterleavedIn>(r, l1, in, out, tw, firstTwiddled, width);
    }

    // The engine's forward lane combination (FftEngine::laneCombine), one block of four k at a time.
    template <bool Ordered>
    static void laneCombine(const PFFFT_Setup &s, const float *in, float *out)
    {
        const int blocks = s.laneLength / 4;
        for (int b = 0; b < blocks; ++b)
            combineBlock<Ordered>(s, b, in + 32 * b, out + 8 * b, 8 * std::ptrdiff_t(blocks));
    }
    // Lane combination of block b: the four consecutive blocks at in, its four results at out,
    // outStride apart.
    template <bool Ordered>
    AlwaysInline static void combineBlock(const PFFFT_Setup &s, int b, const float *in, float *out, std::ptrdiff_t outStride)
    {
        B y[4], x[4];
        for (int l = 0; l < 4; ++l)
            y[l] = _mm256_loadu_ps(in + 8 * l);
        // Transposes the real and the imaginary halves at once.
        const B t0 = _mm256_unpacklo_ps(y[0], y[1]), t1 = _mm256_unpacklo_ps(y[2], y[3]);
        const B t2 = _mm256_unpackhi_ps(y[0], y[1]), t3 = _mm256_unpackhi_ps(y[2], y[3]);
        y[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
        y[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
        y[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
        y[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
        const float *tw = s.laneTwiddles + 24 * b;
        for (int j = 1; j < 4; ++j) {
            const float *w = tw + 8 * (j - 1);
            y[j] = SplitBlocks::twiddle<-1>(
                y[j], SplitBlocks::twiddleOf<-1>(_mm256_broadcast_ps(reinterpret_cast<const __m128 *>(w)),
                                                 _mm256_broadcast_ps(reinterpret_cast<const __m128 *>(w + 4))));
        }
        butterfly<SplitBlocks, -1>(y, x);
        for (int m = 0; m < 4; ++m)
            _mm256_storeu_ps(out + outStride * m, Ordered ? interleavedFromSplit(x[m]) : x[m]);
    }
    // The same for interleaved blocks that already carry their lane's twiddle but for the factor
    // u[j], the same for the block's four k (none where Twiddled is false); writes ordered values.
    template <bool Twiddled>
    AlwaysInline static void combineInterleavedBlock(const float *in, float *out, std::ptrdiff_t outStride,
                                                     const InterleavedBlocks::Twiddle (&u)[4])
    {
        B y[4], x[4];
        // One register per lane, holding its four k.
        transposeBlocks(in, y);
        if (Twiddled) {
            for (int j = 1; j < 4; ++j)
                y[j] = InterleavedBlocks::twiddle<-1>(y[j], u[j]);
        }
        butterfly<InterleavedBlocks, -1>(y, x);
        for (int m = 0; m < 4; ++m)
            _mm256_storeu_ps(out + outStride * m, x[m]);
    }

    // The first two forward passes in one sweep where they are a radix 4 without twiddles (the first
    // pass) and a radix 8: JoinedFirstColumns of the radix-8 pass's columns s at a time, the radix-4
    // results they read in a scratch that stays in the first-level cache instead of a whole pass through
    // memory between the two. The same operations on every value as the two passes apart. Where the
    // radix-4 pass runs on one block per register (takesPass) and the columns come in whole groups.
    static constexpr int JoinedFirstColumns = 8;
    static bool joinsFirstPasses(const int *factors, int count, int laneLength)
    {
        return count >= 2 && factors[0] == 4 && factors[1] == 8 && takesPass(4, laneLength / 4) &&
               takesPass(8, laneLength / 32) && laneLength % (32 * JoinedFirstColumns) == 0;
    }
    // tw: the radix-8 pass's twiddles. Reads interleaved blocks, writes them.
    static void firstPassesJoined(int laneLength, const float *in, float *out, const float *tw)
    {
        constexpr int S = JoinedFirstColumns;
        // Radix-8 column s reads the radix-4 results s + r8 q for q < 8, output m = k for its k-th part.
        const std::ptrdiff_t r8 = laneLength / 32, r4 = 8 * r8;
        alignas(32) float scratch[4][8][8 * S];
        for (std::ptrdiff_t s0 = 0; s0 < r8; s0 += S) {
            for (int q = 0; q < 8; ++q) {
                for (int i = 0; i < S; ++i)
                    columnStep<InterleavedBlocks, 4, -1, false, true>(8 * r4, 8 * S * 8, in + 8 * (s0 + i + r8 * q),
                                                                      scratch[0][q] + 8 * i, {});
            }
            InterleavedBlocks::Twiddle w[8] = {};
            for (int k = 0; k < 4; ++k) {
                float *dst = out + 8 * (s0 + r8 * k);
                if (k == 0) {
                    for (int i = 0; i < S; ++i)
                        columnStep<InterleavedBlocks, 8, -1, false, true>(8 * S, 8 * r8 * 4, scratch[0][0] + 8 * i,
                                                                          dst + 8 * i, w);
                    continue;
                }
                for (int q = 1; q < 8; ++q)
                    w[q] = InterleavedBlocks::twiddleAt<-1>(tw + 2 * (k * 7 + q - 1));
                for (int i = 0; i < S; ++i)
                    columnStep<InterleavedBlocks, 8, -1, true, true>(8 * S, 8 * r8 * 4, scratch[k][0] + 8 * i,
                                                                     dst + 8 * i, w);
            }
        }
    }

    // The complex transform of 1024 values in two sweeps instead of the plan's four passes (forward as
    // written; backward through sweepInput and sweepOutput): 16 columns of 64-point transforms (8 x 8, their inner twiddles from a table of 64 shared by all), then
    // one radix-16 twiddle pass (n = n2 + 16 n1, k = k1 + 64 k2: X(k) = sum over n2 of e^(-2 pi i n2 k1 / 1024)
    // e^(-2 pi i n2 k2 / 16) Y_n2(k1), Y_n2 the 64-point transform of x(n2 + 16 n1)). Column n2 = 4 b + j
    // is lane j of the blocks b + 4 n1, so each block carries four columns; the second sweep transposes
    // four blocks of each b into blocks of four consecutive k1, which then fill ordered output blocks
    // (split ones where unordered, the engine's layout). For 1024 of PFFFT_Setup::TwoSweepSizes;
    // not for in == work. The same shape at 4096 (64 columns, a radix-64 pass) measured no faster than
    // the passes: 4096 takes splitTwoSweeps4096. (That one's form ran 6 % slower here.)
    struct TwoSweepTwiddles
    {
        // e^(-2 pi i c d / 64) at 8 c + d, as cos and sin.
        alignas(32) float inner[64][2];
        // For k1 = 4 g + t and n2: e^(-2 pi i n2 k1 / 1024) for t < 4, cos then sin, each value twice
        // for the real and the imaginary part of interleaved blocks.
        alignas(32) float outer[16][16][2][8];
        // e^(-2 pi i p r / 16) at 4 p + r.
        alignas(32) float radix16[16][2];
    };
    static const TwoSweepTwiddles &twoSweepTwiddles()
    {
        static const TwoSweepTwiddles table = [] {
            TwoSweepTwiddles t{};
            const auto root = [](int numerator, int denominator, float *w) {
                const double angle = -2.0 * 3.14159265358979323846264338327950288 * (numerator % denominator) / denominator;
                w[0] = static_cast<float>(std::cos(angle));
                w[1] = static_cast<float>(std::sin(angle));
            };
            for (int i = 0; i < 64; ++i)
                root((i / 8) * (i % 8), 64, t.inner[i]);
            for (int g = 0; g < 16; ++g) {
                for (int n2 = 0; n2 < 16; ++n2) {
                    for (int u = 0; u < 4; ++u) {
                        float w[2];
                        root(n2 * (4 * g + u), 1024, w);
                        for (int part = 0; part < 2; ++part) {
                            t.outer[g][n2][0][2 * u + part] = w[0];
                            t.outer[g][n2][1][2 * u + part] = w[1];
                        }
                    }
                }
            }
            for (int i = 0; i < 16; ++i)
                root((i / 4) * (i % 4), 16, t.radix16[i]);
            return t;
        }();
        return table;
    }
    // Four consecutive interleaved blocks at p, transposed: z[j] holds value j of each.
    AlwaysInline static void transposeBlocks(const float *p, B (&z)[4])
    {
        // Moves complex values, pairs of floats.
        __m256d d[4];
        for (int l = 0; l < 4; ++l)
            d[l] = _mm256_castps_pd(_mm256_loadu_ps(p + 8 * l));
        const __m256d u0 = _mm256_unpacklo_pd(d[0], d[1]), u1 = _mm256_unpackhi_pd(d[0], d[1]);
        const __m256d u2 = _mm256_unpacklo_pd(d[2], d[3]), u3 = _mm256_unpackhi_pd(d[2], d[3]);
        z[0] = _mm256_castpd_ps(_mm256_permute2f128_pd(u0, u2, 0x20));
        z[1] = _mm256_castpd_ps(_mm256_permute2f128_pd(u1, u3, 0x20));
        z[2] = _mm256_castpd_ps(_mm256_permute2f128_pd(u0, u2, 0x31));
        z[3] = _mm256_castpd_ps(_mm256_permute2f128_pd(u1, u3, 0x31));
    }
    // The two sweeps run backward as the conjugate of the forward transform of the conjugate: the sign of
    // every imaginary part flipped as the first sweep reads a block and as the second writes one, an
    // exact operation, so that both directions take the same arithmetic. A backward input is the
    // caller's spectrum, interleaved where ordered, else in the engine's split blocks (SplitIn); the
    // backward output, time samples, is always interleaved.
    static B conjugated(B v) { return _mm256_xor_ps(v, _mm256_setr_ps(0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f)); }
    template <bool Backward, bool SplitIn>
    AlwaysInline static B sweepInput(const float *p)
    {
        const B v = _mm256_loadu_ps(p);
        const B interleaved = SplitIn ? interleavedFromSplit(v) : v;
        return Backward ? conjugated(interleaved) : interleaved;
    }
    template <bool Backward, bool Ordered>
    AlwaysInline static B sweepOutput(B v)
    {
        if (Backward)
            return conjugated(v);
        return Ordered ? v : splitFromInterleaved(v);
    }
    // The 64-point transforms of four columns at once, one per lane of the interleaved blocks in + 8 r n
    // (n < 64, read as sweepInput reads them), as 8 x 8 (n = c + 8 a, k = d + 8 e); value k to
    // out + 8 k. Unrolled it ran slower.
    template <bool Backward, bool SplitIn>
    static void transform64(const float *in, std::ptrdiff_t r, float *out, const float (&inner)[64][2])
    {
        using L = InterleavedBlocks;
        alignas(32) float scratch[64 * 8];
        for (int c = 0; c < 8; ++c) {
            B a[8], x[8];
            for (int q = 0; q < 8; ++q)
                a[q] = sweepInput<Backward, SplitIn>(in + 8 * r * (c + 8 * q));
            butterfly<L, -1>(a, x);
            _mm256_store_ps(scratch + 8 * c, x[0]);
            for (int d = 1; d < 8; ++d) {
                const B v = c > 0 ? L::twiddle<-1>(x[d], L::twiddleAt<-1>(inner[8 * c + d])) : x[d];
                _mm256_store_ps(scratch + 8 * (8 * d + c), v);
            }
        }
        for (int d = 0; d < 8; ++d) {
            B a[8], y[8];
            for (int c = 0; c < 8; ++c)
                a[c] = _mm256_load_ps(scratch + 8 * (8 * d + c));
            butterfly<L, -1>(a, y);
            for (int e = 0; e < 8; ++e)
                _mm256_storeu_ps(out + 8 * (d + 8 * e), y[e]);
        }
    }
    // v e^(-2 pi i e / 16) for e < 16 with w that root as cos and sin: the multiples of -i and the odd
    // multiples of e^(-pi i / 4) without a general product.
    AlwaysInline static B times16thRoot(B v, int e, const float *w)
    {
        using L = InterleavedBlocks;
        const B h = _mm256_set1_ps(0.707106781186547524400844f);
        switch (e) {
        case 0: return v;
        case 2: return _mm256_mul_ps(L::subI(v, v), h);
        case 4: return L::subI(_mm256_setzero_ps(), v);
        case 6: return _mm256_mul_ps(L::addI(v, v), _mm256_set1_ps(-0.707106781186547524400844f));
        default: return L::twiddle<-1>(v, L::twiddleAt<-1>(w));
        }
    }
    // Ordered: forward, the output is ordered; backward, the input is.
    template <bool Ordered, bool Backward>
    static void twoSweeps1024(const float *in, float *out, float *work)
    {
        using L = InterleavedBlocks;
        const TwoSweepTwiddles &tw = twoSweepTwiddles();
        // work holds Y_n2(k1) at block 64 b + k1.
        for (int b = 0; b < 4; ++b)
            transform64<Backward, Backward && !Ordered>(in + 8 * b, 4, work + 8 * 64 * b, tw.inner);
        // The radix-16 pass as 4 x 4 (n2 = p + 4 q with q = b, k2 = r + 4 s), four k1 = 4 g + t at a time.
        for (int g = 0; g < 16; ++g) {
            B z[16];
            for (int b = 0; b < 4; ++b) {
                B t[4];
                transposeBlocks(work + 8 * (64 * b + 4 * g), t);
                for (int j = 0; j < 4; ++j)
                    z[4 * b + j] = t[j];
            }
            for (int n2 = 1; n2 < 16; ++n2) {
                z[n2] = L::twiddle<-1>(z[n2], L::Twiddle{_mm256_load_ps(tw.outer[g][n2][0]), _mm256_load_ps(tw.outer[g][n2][1])});
            }
            B u[16];
            for (int p = 0; p < 4; ++p) {
                B x[4];
                butterfly<L, -1>({z[p], z[p + 4], z[p + 8], z[p + 12]}, x);
                for (int r = 0; r < 4; ++r)
                    u[4 * p + r] = times16thRoot(x[r], p * r, tw.radix16[4 * p + r]);
            }
            for (int r = 0; r < 4; ++r) {
                B x[4];
                butterfly<L, -1>({u[r], u[4 + r], u[8 + r], u[12 + r]}, x);
                for (int s = 0; s < 4; ++s)
                    _mm256_storeu_ps(out + 8 * (g + 16 * (r + 4 * s)), sweepOutput<Backward, Ordered>(x[s]));
            }
        }
    }

    // The complex transform of 4096 values (forward as written; backward conjugated as the first sweep
    // reads and the second writes) in two sweeps, as 64 x 64 (n = n2 + 64 n1, k = k1 + 64 k2), on eight values per pair of registers, one of their real parts and one of their
    // imaginary parts: products with -i and twiddles then take no shuffle, which the passes' interleaved
    // blocks spend on every product, and a butterfly is its adds alone. The first sweep takes
    // eight columns n2 at a time, runs their 64-point transforms over n1, multiplies by
    // e^(-2 pi i n2 k1 / 4096) and transposes each 8 x 8 tile, so that the second sweep finds lanes of
    // eight consecutive k1 with rows n2; its 64-point transforms over n2 then write whole output blocks.
    // Lane l of a pair holds value SplitLane[l] of its eight (what deinterleaving two interleaved blocks
    // in their halves gives). The only conversions: one deinterleave per loaded and one interleave per
    // stored pair. About 4 % faster than the passes (BM_TwoSweepVsPasses). For 4096 of
    // PFFFT_Setup::TwoSweepSizes; not for in == work.
    struct Pair
    {
        B re, im;
    };
    static constexpr int SplitLane[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    AlwaysInline static Pair padd(Pair a, Pair b) { return {_mm256_add_ps(a.re, b.re), _mm256_add_ps(a.im, b.im)}; }
    AlwaysInline static Pair psub(Pair a, Pair b) { return {_mm256_sub_ps(a.re, b.re), _mm256_sub_ps(a.im, b.im)}; }
    // a · (wr + i wi).
    AlwaysInline static Pair ptwiddle(Pair a, B wr, B wi)
    {
        return {_mm256_fmsub_ps(a.re, wr, _mm256_mul_ps(a.im, wi)), _mm256_fmadd_ps(a.re, wi, _mm256_mul_ps(a.im, wr))};
    }
    // c[m] = sum over q of a[q] e^(-2 pi i q m / 4), and a - i b, a + i b as adds.
    AlwaysInline static void pairButterfly(const Pair (&a)[4], Pair (&c)[4])
    {
        const Pair t0 = padd(a[0], a[2]), t1 = psub(a[0], a[2]), t2 = padd(a[1], a[3]), t3 = psub(a[1], a[3]);
        c[0] = padd(t0, t2);
        c[2] = psub(t0, t2);
        c[1] = {_mm256_add_ps(t1.re, t3.im), _mm256_sub_ps(t1.im, t3.re)};
        c[3] = {_mm256_sub_ps(t1.re, t3.im), _mm256_add_ps(t1.im, t3.re)};
    }
    AlwaysInline static void pairButterfly(const Pair (&a)[8], Pair (&c)[8])
    {
        Pair e[4], o[4];
        pairButterfly({a[0], a[2], a[4], a[6]}, e);
        pairButterfly({a[1], a[3], a[5], a[7]}, o);
        const B h = _mm256_set1_ps(0.707106781186547524400844f);
        c[0] = padd(e[0], o[0]);
        c[4] = psub(e[0], o[0]);
        // -i o2; h (1 - i) o1 and h (-1 - i) o3 with h joined as fused multiply-adds.
        c[2] = {_mm256_add_ps(e[2].re, o[2].im), _mm256_sub_ps(e[2].im, o[2].re)};
        c[6] = {_mm256_sub_ps(e[2].re, o[2].im), _mm256_add_ps(e[2].im, o[2].re)};
        const B s1 = _mm256_add_ps(o[1].re, o[1].im), d1 = _mm256_sub_ps(o[1].im, o[1].re);
        c[1] = {_mm256_fmadd_ps(s1, h, e[1].re), _mm256_fmadd_ps(d1, h, e[1].im)};
        c[5] = {_mm256_fnmadd_ps(s1, h, e[1].re), _mm256_fnmadd_ps(d1, h, e[1].im)};
        const B s3 = _mm256_add_ps(o[3].re, o[3].im), d3 = _mm256_sub_ps(o[3].im, o[3].re);
        c[3] = {_mm256_fmadd_ps(d3, h, e[3].re), _mm256_fnmadd_ps(s3, h, e[3].im)};
        c[7] = {_mm256_fnmadd_ps(d3, h, e[3].re), _mm256_fmadd_ps(s3, h, e[3].im)};
    }
    // The 64-point transform over n of load(n), as 8 x 8 (n = a + 8 b, k = c + 8 d) through a scratch
    // in the first-level cache; store(k, value) takes the results.
    template <class Load, class Store>
    AlwaysInline static void pairTransform64(const Load &load, const Store &store, const float (&inner)[64][2])
    {
        alignas(32) Pair scratch[64];
        for (int a = 0; a < 8; ++a) {
            Pair x[8], y[8];
            for (int b = 0; b < 8; ++b)
                x[b] = load(a + 8 * b);
            pairButterfly(x, y);
            scratch[a] = y[0];
            for (int c = 1; c < 8; ++c)
                scratch[8 * c + a] = a == 0 ? y[c]
                                            : ptwiddle(y[c], _mm256_broadcast_ss(&inner[8 * a + c][0]),
                                                       _mm256_broadcast_ss(&inner[8 * a + c][1]));
        }
        for (int c = 0; c < 8; ++c) {
            Pair x[8], y[8];
            for (int a = 0; a < 8; ++a)
                x[a] = scratch[8 * c + a];
            pairButterfly(x, y);
            for (int d = 0; d < 8; ++d)
                store(c + 8 * d, y[d]);
        }
    }
    AlwaysInline static void transpose8(B (&r)[8])
    {
        B t[8], u[8];
        for (int i = 0; i < 4; ++i) {
            t[2 * i] = _mm256_unpacklo_ps(r[2 * i], r[2 * i + 1]);
            t[2 * i + 1] = _mm256_unpackhi_ps(r[2 * i], r[2 * i + 1]);
        }
        for (int i = 0; i < 2; ++i) {
            u[4 * i] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], _MM_SHUFFLE(1, 0, 1, 0));
            u[4 * i + 1] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], _MM_SHUFFLE(3, 2, 3, 2));
            u[4 * i + 2] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], _MM_SHUFFLE(1, 0, 1, 0));
            u[4 * i + 3] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], _MM_SHUFFLE(3, 2, 3, 2));
        }
        for (int i = 0; i < 4; ++i) {
            r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
            r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
        }
    }
    struct SplitSweepTwiddles
    {
        // For the first sweep's column group g (n2 = 8 g + SplitLane[l]) and k1: the real parts of
        // e^(-2 pi i n2 k1 / 4096) for the lanes l, then the imaginary parts. (Made from two tables of
        // 512 where they are taken, the transform ran 6 % slower.)
        alignas(32) float outer[8][64][2][8];
    };
    static const SplitSweepTwiddles &splitSweepTwiddles()
    {
        static const SplitSweepTwiddles table = [] {
            SplitSweepTwiddles t{};
            for (int g = 0; g < 8; ++g) {
                for (int k1 = 0; k1 < 64; ++k1) {
                    for (int l = 0; l < 8; ++l) {
                        const int n2 = 8 * g + SplitLane[l];
                        const double angle = -2.0 * 3.14159265358979323846264338327950288 * (n2 * k1 % 4096) / 4096;
                        t.outer[g][k1][0][l] = static_cast<float>(std::cos(angle));
                        t.outer[g][k1][1][l] = static_cast<float>(std::sin(angle));
                    }
                }
            }
            return t;
        }();
        return table;
    }
    template <bool Ordered, bool Backward>
    static void splitTwoSweeps4096(const float *in, float *out, float *work)
    {
        const float(&inner)[64][2] = twoSweepTwiddles().inner;
        const SplitSweepTwiddles &tw = splitSweepTwiddles();
        // work holds pair 64 K + n2: for k1 = 8 K + SplitLane[l] in lane l.
        float *const rows = work; // on the caller's alignment
        for (int g = 0; g < 8; ++g) {
            alignas(32) Pair y[64];
            const auto load = [in, g](int n1) {
                const float *p = in + 2 * (8 * g + 64 * n1);
                const B a = sweepInput<false, Backward && !Ordered>(p), b = sweepInput<false, Backward && !Ordered>(p + 8);
                Pair v{_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
                if (Backward)
                    v.im = _mm256_xor_ps(v.im, _mm256_set1_ps(-0.0f));
                return v;
            };
            const auto store = [&y, &tw, g](int k1, Pair v) {
                y[k1] = k1 == 0 ? v : ptwiddle(v, _mm256_load_ps(tw.outer[g][k1][0]), _mm256_load_ps(tw.outer[g][k1][1]));
            };
            pairTransform64(load, store, inner);
            for (int K = 0; K < 8; ++K) {
                B re[8], im[8];
                for (int l = 0; l < 8; ++l) {
                    re[l] = y[8 * K + SplitLane[l]].re;
                    im[l] = y[8 * K + SplitLane[l]].im;
                }
                transpose8(re);
                transpose8(im);
                for (int l = 0; l < 8; ++l) {
                    float *row = rows + 16 * (64 * K + 8 * g + SplitLane[l]);
                    _mm256_storeu_ps(row, re[l]);
                    _mm256_storeu_ps(row + 8, im[l]);
                }
            }
        }
        for (int K = 0; K < 8; ++K) {
            const auto load = [rows, K](int n2) {
                const float *row = rows + 16 * (64 * K + n2);
                return Pair{_mm256_loadu_ps(row), _mm256_loadu_ps(row + 8)};
            };
            const auto store = [out, K](int k2, Pair v) {
                float *p = out + 2 * (8 * K + 64 * k2);
                if (Backward)
                    v.im = _mm256_xor_ps(v.im, _mm256_set1_ps(-0.0f));
                const B lo = _mm256_unpacklo_ps(v.re, v.im), hi = _mm256_unpackhi_ps(v.re, v.im);
                _mm256_storeu_ps(p, sweepOutput<false, Ordered || Backward>(lo));
                _mm256_storeu_ps(p + 8, sweepOutput<false, Ordered || Backward>(hi));
            };
            pairTransform64(load, store, inner);
        }
    }

    // The two sweeps of s (PFFFT_Setup::twoSweeps) in either direction; ordered as for FftEngine::transform.
    template <bool Backward>
    static void twoSweeps(const PFFFT_Setup &s, const float *in, float *out, float *work, bool ordered)
    {
        if (s.n == 4096 && ordered)
            splitTwoSweeps4096<true, Backward>(in, out, work);
        else if (s.n == 4096)
            splitTwoSweeps4096<false, Backward>(in, out, work);
        else if (ordered)
            twoSweeps1024<true, Backward>(in, out, work);
        else
            twoSweeps1024<false, Backward>(in, out, work);
    }

    // The forward real split (FftEngine::realSplitForward) with one block per register, in place: block
    // b, and the mirrored bins C - k of its four k from blocks nb - b - 1 and nb - b, which the step before
    // read already; the mirrored results for lanes 1 to 3 wait one step. The same operations on every
    // value as the engine's split, in about half the shuffles of two blocks per register.
    template <bool Ordered>
    static void realSplitForward(const PFFFT_Setup &s, float *buf)
    {
        const int nb = s.complexCount / 4, half = nb / 2;
        const B h = _mm256_set1_ps(0.5f);
        // [1 | -1]: a conjugate as a factor; the sign masks negate one half.
        const B conj = _mm256_setr_ps(1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f);
        const B negLow = _mm256_setr_ps(-0.0f, -0.0f, -0.0f, -0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        const B negHigh = _mm256_setr_ps(0.0f, 0.0f, 0.0f, 0.0f, -0.0f, -0.0f, -0.0f, -0.0f);
        const auto store = [](float *p, B v) { _mm256_storeu_ps(p, Ordered ? interleavedFromSplit(v) : v); };
        B pending = _mm256_setzero_ps();
        B hi = _mm256_loadu_ps(buf); // block 0 has no mirror: its own lane 0 stands in
        for (int b = 0; b < half; ++b) {
            const B a = _mm256_loadu_ps(buf + 8 * b);
            const B lo = _mm256_loadu_ps(buf + 8 * (nb - b - 1));
            // Z(C - k) for the four k: [re | im] in the order of FftEngine::mirrored.
            const B z = _mm256_permute_ps(_mm256_blend_ps(lo, hi, 0x11), _MM_SHUFFLE(1, 2, 3, 0));
            const B e = _mm256_mul_ps(_mm256_fmadd_ps(z, conj, a), h);
            const B d = _mm256_mul_ps(_mm256_fnmadd_ps(z, conj, a), h);
            const B w = _mm256_loadu_ps(s.splitTwiddles + 8 * b);
            const B wr = _mm256_permute2f128_ps(w, w, 0x00);
            const B wi = _mm256_xor_ps(_mm256_permute2f128_ps(w, w, 0x11), negLow);
            const B wd = swapHalves(_mm256_fmadd_ps(swapHalves(d), wi, _mm256_mul_ps(wr, d)));
            B low = _mm256_fmadd_ps(wd, conj, e);
            const B y = _mm256_permute_ps(_mm256_xor_ps(_mm256_fnmadd_ps(wd, conj, e), negHigh), _MM_SHUFFLE(1, 2, 3, 0));
            if (b == 0)
                low = _mm256_blend_ps(low, _mm256_permute2f128_ps(y, y, 0x00), 0x10); // X(N/2) beside X(0)
            else
                store(buf + 8 * (nb - b), _mm256_blend_ps(pending, y, 0x11));
            store(buf + 8 * b, low);
            pending = y;
            hi = lo;
        }
        // Block C/2: X(C/2) = conj Z(C/2) in lane 0, lanes 1 to 3 from the last step.
        const B mid = _mm256_loadu_ps(buf + 8 * half);
        store(buf + 8 * half, _mm256_blend_ps(pending, _mm256_xor_ps(mid, negHigh), 0x11));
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
    template <int P, bool InterleavedIn, bool Ordered>
    static void lastPassAndLaneCombine(const PFFFT_Setup &s, const float *in, float *out, const float *tw)
    {
        const int l1 = s.laneLength / P;
        const bool wide = l1 > 64 && l1 % 32 == 0;
        if (Ordered && s.joinedLaneTwiddles) {
            if (wide)
                lastPassAndOrderedLaneCombine<P, InterleavedIn, 32>(s, in, out);
            else
                lastPassAndOrderedLaneCombine<P, InterleavedIn, 16>(s, in, out);
            return;
        }
        if (wide)
            lastPassAndLaneCombine<P, InterleavedIn, Ordered, 32>(s, in, out, tw);
        else
            lastPassAndLaneCombine<P, InterleavedIn, Ordered, 16>(s, in, out, tw);
    }
    // One column of the last pass: its P blocks from src, from input FirstTwiddled on times twiddleOf(q)
    // where twiddled, the results scratchStride apart from scratch.
    template <class L, int P, bool InterleavedIn, int FirstTwiddled, class TwiddleOf>
    AlwaysInline static void columnToScratch(const float *src, bool twiddled, const TwiddleOf &twiddleOf, float *scratch,
                                             std::ptrdiff_t scratchStride)
    {
        B a[P], c[P];
        for (int q = 0; q < P; ++q)
            a[q] = L::template load<InterleavedIn>(src + 8 * q);
        if (twiddled) {
            for (int q = FirstTwiddled; q < P; ++q)
                a[q] = L::template twiddle<-1>(a[q], twiddleOf(q));
        }
        butterfly<L, -1>(a, c);
        for (int m = 0; m < P; ++m)
            _mm256_store_ps(scratch + scratchStride * m, c[m]);
    }
    template <int P, bool InterleavedIn, bool Ordered, int JoinedColumns>
    static void lastPassAndLaneCombine(const PFFFT_Setup &s, const float *in, float *out, const float *tw)
    {
        const int l1 = s.laneLength / P, blocks = s.laneLength / 4;
        const std::ptrdiff_t outStride = 8 * std::ptrdiff_t(blocks);
        alignas(32) float scratch[P][8 * JoinedColumns];
        for (int k0 = 0; k0 < l1; k0 += JoinedColumns) {
            for (int i = 0; i < JoinedColumns; ++i) {
                const int k = k0 + i;
                columnToScratch<SplitBlocks, P, InterleavedIn, 1>(
                    in + 8 * P * k, k > 0, [tw, k](int q) { return SplitBlocks::twiddleAt<-1>(tw + 2 * (k * (P - 1) + q - 1)); },
                    scratch[0] + 8 * i, 8 * JoinedColumns);
            }
            // Block k + l1 m of the pass's output is lane k mod 4 of lane block (k + l1 m) / 4.
            for (int m = 0; m < P; ++m) {
                for (int j = 0; j < JoinedColumns / 4; ++j) {
                    const int b = (k0 + l1 * m) / 4 + j;
                    combineBlock<Ordered>(s, b, scratch[m] + 32 * j, out + 8 * b, outStride);
                }
            }
        }
    }
    // The same for ordered complex values, on interleaved blocks. Lane j of output m of column k needs
    // the lane twiddle e^(-2 pi i j (k + l1 m) / C), with C = 4 P l1: the product of
    // e^(-2 pi i j k / C), which is the same for the column's every output and so joins the column's
    // input twiddles (setup.joinedLaneTwiddles), and e^(-2 pi i j m / (4 P)), the same for every k,
    // which the combination applies (none for m = 0). The lane twiddles then come from a table that
    // the column reads once instead of one per lane block.
    template <int P, bool InterleavedIn, int JoinedColumns>
    static void lastPassAndOrderedLaneCombine(const PFFFT_Setup &s, const float *in, float *out)
    {
        static_assert(P == 8, "the setup holds the roots of order 32 only");
        const int l1 = s.laneLength / P, blocks = s.laneLength / 4;
        const std::ptrdiff_t outStride = 8 * std::ptrdiff_t(blocks);
        const float *columnTw = s.joinedLaneTwiddles, *rootTw = s.joinedLaneTwiddles + 8 * P * l1;
        alignas(32) float scratch[P][8 * JoinedColumns];
        for (int k0 = 0; k0 < l1; k0 += JoinedColumns) {
            for (int i = 0; i < JoinedColumns; ++i) {
                const int k = k0 + i;
                const float *w = columnTw + 8 * P * k;
                columnToScratch<InterleavedBlocks, P, InterleavedIn, 0>(
                    in + 8 * P * k, k > 0,
                    [w](int q) {
                        // The table holds each value once: half the cache traffic of the pass's
                        // largest table, for two shuffles that stay within the halves.
                        const B v = _mm256_load_ps(w + 8 * q);
                        return InterleavedBlocks::Twiddle{_mm256_permute_ps(v, _MM_SHUFFLE(1, 1, 0, 0)),
                                                          _mm256_permute_ps(v, _MM_SHUFFLE(3, 3, 2, 2))};
                    },
                    scratch[0] + 8 * i, 8 * JoinedColumns);
            }
            InterleavedBlocks::Twiddle u[4] = {};
            for (int j = 0; j < JoinedColumns / 4; ++j) {
                const int b = k0 / 4 + j;
                combineInterleavedBlock<false>(scratch[0] + 32 * j, out + 8 * b, outStride, u);
            }
            for (int m = 1; m < P; ++m) {
                for (int lane = 1; lane < 4; ++lane)
                    u[lane] = InterleavedBlocks::twiddleAt<-1>(rootTw + 2 * (lane * m % (4 * P)));
                for (int j = 0; j < JoinedColumns / 4; ++j) {
                    const int b = (k0 + l1 * m) / 4 + j;
                    combineInterleavedBlock<true>(scratch[m] + 32 * j, out + 8 * b, outStride, u);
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
