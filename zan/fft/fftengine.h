#pragma once

#include "zan/fft/pffft.h"
#include "zan/fft/pffftsetup.h"

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

// For the butterflies, which must melt into the passes' loops whatever the size of the unit around them.
#if defined(__GNUC__)
#define ZAN_FFT_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ZAN_FFT_ALWAYS_INLINE inline
#endif

namespace Zan {

// Ops::BlockKernels, when a vector type has one, takes over the passes of radix 2, 4 and 8 and the
// forward lane combination with kernels of its own on the same layouts (see Avx2BlockKernels).
template <class Ops, class = void>
struct BlockKernelsOf
{
    using type = void;
};
template <class Ops>
struct BlockKernelsOf<Ops, std::void_t<typename Ops::BlockKernels>>
{
    using type = typename Ops::BlockKernels;
};

// The transforms behind the pffft_ functions, written once over a vector type (SseVec4, ScalarVec4 or a
// wider one) so that the vector and the plain path run the same operations in the same order.
//
// Data between the steps are complex vectors: 8 floats, a vector of real parts then one of imaginary parts.
// Spectra in the internal layout are such vectors too, each holding four consecutive bins.
//
// A vector type holds Ops::Blocks (1 or 2) such four-float vectors side by side; the loops then take that
// many independent blocks at once, each from its own address (load2, store2). With an odd count the last
// step takes one block twice, which computes and writes the same numbers twice. The backward real split,
// whose blocks depend on their neighbours, runs on NarrowOps, a four-float type.
template <class Ops, class NarrowOps = Ops>
class FftEngine
{
public:
    // work: 2 C floats, never null here; input may equal output.
    static void transform(const PFFFT_Setup &s, const float *input, float *output, float *work, bool backward,
                          bool ordered)
    {
        if (backward)
            runBackward(s, input, output, work, ordered);
        else
            runForward(s, input, output, work, ordered);
    }

    static void zreorder(const PFFFT_Setup &s, const float *input, float *output, bool backward)
    {
        if (backward)
            reorderBlocks<true, false>(input, output, s.laneLength);
        else
            reorderBlocks<false, true>(input, output, s.laneLength);
    }

    static void zconvolveAccumulate(const PFFFT_Setup &s, const float *a, const float *b, float *ab, float scaling)
    {
        // The purely real bins of a real spectrum share lane 0 of the first two vectors; keep their
        // inputs before the complex loop overwrites ab.
        const float a0 = a[0], aN = a[4], b0 = b[0], bN = b[4], ab0 = ab[0], abN = ab[4];
        const V scale = Ops::set1(scaling);
        for (int i = 0; i < s.laneLength; i += Ops::Blocks) {
            const int i1 = next(i, s.laneLength);
            const CV x = cload(a + 8 * i, a + 8 * i1), y = cload(b + 8 * i, b + 8 * i1);
            CV z = cload(ab + 8 * i, ab + 8 * i1);
            z.re = Ops::add(z.re, Ops::mul(Ops::sub(Ops::mul(x.re, y.re), Ops::mul(x.im, y.im)), scale));
            z.im = Ops::add(z.im, Ops::mul(Ops::add(Ops::mul(x.im, y.re), Ops::mul(x.re, y.im)), scale));
            cstore(ab + 8 * i, ab + 8 * i1, z);
        }
        if (s.kind == 0) {
            ab[0] = ab0 + a0 * b0 * scaling;
            ab[4] = abN + aN * bN * scaling;
        }
    }

private:
    template <class, class>
    friend class FftEngine;

    using V = typename Ops::V;
    using BlockKernels = typename BlockKernelsOf<Ops>::type;
    using Narrow = FftEngine<NarrowOps>;
    struct CV
    {
        V re, im;
    };

    // The index of the second block of a step starting at i, below count.
    static int next(int i, int count) { return Ops::Blocks == 2 && i + 1 < count ? i + 1 : i; }

    static CV cload(const float *p) { return {Ops::load(p), Ops::load(p + 4)}; }
    static CV cload(const float *p, const float *p1) { return {Ops::load2(p, p1), Ops::load2(p + 4, p1 + 4)}; }
    static void cstore(float *p, const CV &c)
    {
        Ops::store(p, c.re);
        Ops::store(p + 4, c.im);
    }
    static void cstore(float *p, float *p1, const CV &c)
    {
        Ops::store2(p, p1, c.re);
        Ops::store2(p + 4, p1 + 4, c.im);
    }
    static CV cadd(const CV &a, const CV &b) { return {Ops::add(a.re, b.re), Ops::add(a.im, b.im)}; }
    static CV csub(const CV &a, const CV &b) { return {Ops::sub(a.re, b.re), Ops::sub(a.im, b.im)}; }
    static CV cscale(const CV &a, V f) { return {Ops::mul(a.re, f), Ops::mul(a.im, f)}; }
    // Sign · i · a
    template <int Sign>
    static CV mulSignI(const CV &a)
    {
        if (Sign < 0)
            return {a.im, Ops::neg(a.re)};
        return {Ops::neg(a.im), a.re};
    }
    // a · w forward, a · conj(w) backward, with w = wr + i wi the forward twiddle.
    template <int Sign>
    static CV twiddle(const CV &a, V wr, V wi)
    {
        if (Sign < 0)
            return {Ops::mulSub(a.re, wr, Ops::mul(a.im, wi)), Ops::mulAdd(a.re, wi, Ops::mul(a.im, wr))};
        return {Ops::mulAdd(a.re, wr, Ops::mul(a.im, wi)), Ops::mulSub(a.im, wr, Ops::mul(a.re, wi))};
    }

    // An ordered block is four complex values interleaved; an internal block splits them into two vectors.
    template <bool Ordered>
    static CV loadBlock(const float *p)
    {
        return loadBlock<Ordered>(p, p);
    }
    template <bool Ordered>
    static CV loadBlock(const float *p, const float *p1)
    {
        if (!Ordered)
            return cload(p, p1);
        CV c;
        Ops::uninterleave(Ops::load2(p, p1), Ops::load2(p + 4, p1 + 4), c.re, c.im);
        return c;
    }
    template <bool Ordered>
    static void storeBlock(float *p, const CV &c)
    {
        storeBlock<Ordered>(p, p, c);
    }
    template <bool Ordered>
    static void storeBlock(float *p, float *p1, const CV &c)
    {
        if (!Ordered) {
            cstore(p, p1, c);
            return;
        }
        V a, b;
        Ops::interleave(c.re, c.im, a, b);
        Ops::store2(p, p1, a);
        Ops::store2(p + 4, p1 + 4, b);
    }
    // Safe in place: every block is read before it is written.
    template <bool InOrdered, bool OutOrdered>
    static void reorderBlocks(const float *in, float *out, int blocks)
    {
        for (int i = 0; i < blocks; i += Ops::Blocks) {
            const int i1 = next(i, blocks);
            storeBlock<OutOrdered>(out + 8 * i, out + 8 * i1, loadBlock<InOrdered>(in + 8 * i, in + 8 * i1));
        }
    }

    // c[m] = sum over q of a[q] · e^(Sign 2 pi i q m / P)
    template <int Sign>
    ZAN_FFT_ALWAYS_INLINE static void butterfly(const CV (&a)[2], CV (&c)[2])
    {
        c[0] = cadd(a[0], a[1]);
        c[1] = csub(a[0], a[1]);
    }
    template <int Sign>
    ZAN_FFT_ALWAYS_INLINE static void butterfly(const CV (&a)[3], CV (&c)[3])
    {
        const V half = Ops::set1(0.5f), sin60 = Ops::set1(0.866025403784438646763723f);
        const CV t = cadd(a[1], a[2]);
        const CV m = csub(a[0], cscale(t, half));
        const CV e = mulSignI<Sign>(cscale(csub(a[1], a[2]), sin60));
        c[0] = cadd(a[0], t);
        c[1] = cadd(m, e);
        c[2] = csub(m, e);
    }
    template <int Sign>
    ZAN_FFT_ALWAYS_INLINE static void butterfly(const CV (&a)[4], CV (&c)[4])
    {
        const CV t0 = cadd(a[0], a[2]), t1 = csub(a[0], a[2]);
        const CV t2 = cadd(a[1], a[3]), t3 = mulSignI<Sign>(csub(a[1], a[3]));
        c[0] = cadd(t0, t2);
        c[2] = csub(t0, t2);
        c[1] = cadd(t1, t3);
        c[3] = csub(t1, t3);
    }
    template <int Sign>
    ZAN_FFT_ALWAYS_INLINE static void butterfly(const CV (&a)[8], CV (&c)[8])
    {
        // Two radix-4 transforms of the even and odd inputs, joined with e^(Sign 2 pi i m / 8).
        const V h = Ops::set1(0.707106781186547524400844f);
        CV e[4], o[4];
        butterfly<Sign>({a[0], a[2], a[4], a[6]}, e);
        butterfly<Sign>({a[1], a[3], a[5], a[7]}, o);
        o[1] = cscale(cadd(o[1], mulSignI<Sign>(o[1])), h);
        o[2] = mulSignI<Sign>(o[2]);
        o[3] = cscale(csub(mulSignI<Sign>(o[3]), o[3]), h);
        for (int m = 0; m < 4; ++m) {
            c[m] = cadd(e[m], o[m]);
            c[m + 4] = csub(e[m], o[m]);
        }
    }
    template <int Sign>
    ZAN_FFT_ALWAYS_INLINE static void butterfly(const CV (&a)[5], CV (&c)[5])
    {
        const V c72 = Ops::set1(0.309016994374947424102293f), s72 = Ops::set1(0.951056516295153572116439f);
        const V c144 = Ops::set1(-0.809016994374947424102293f), s144 = Ops::set1(0.587785252292473129168706f);
        const CV t1 = cadd(a[1], a[4]), t2 = cadd(a[2], a[3]);
        const CV d1 = csub(a[1], a[4]), d2 = csub(a[2], a[3]);
        const CV m1 = cadd(a[0], cadd(cscale(t1, c72), cscale(t2, c144)));
        const CV m2 = cadd(a[0], cadd(cscale(t1, c144), cscale(t2, c72)));
        const CV e1 = mulSignI<Sign>(cadd(cscale(d1, s72), cscale(d2, s144)));
        const CV e2 = mulSignI<Sign>(csub(cscale(d1, s144), cscale(d2, s72)));
        c[0] = cadd(a[0], cadd(t1, t2));
        c[1] = cadd(m1, e1);
        c[4] = csub(m1, e1);
        c[2] = cadd(m2, e2);
        c[3] = csub(m2, e2);
    }

    // One self-sorting radix-P pass over the four lane sequences. Before it, element s + r1·k holds the
    // l1-point transforms of the r1 = r·P residue classes; after it, element s + r·k holds the (l1·P)-point
    // transforms of the r classes.
    template <int P, int Sign, bool Twiddled, bool OrderedIn>
    static void passColumn(int r, int width, int l1, const float *src, float *dst, const V (&wr)[P],
                           const V (&wi)[P])
    {
        for (int s = 0; s < width; s += Ops::Blocks) {
            const int s1 = next(s, width);
            CV a[P], c[P];
            a[0] = loadBlock<OrderedIn>(src + 8 * s, src + 8 * s1);
            for (int q = 1; q < P; ++q) {
                a[q] = loadBlock<OrderedIn>(src + 8 * (s + r * q), src + 8 * (s1 + r * q));
                if (Twiddled)
                    a[q] = twiddle<Sign>(a[q], wr[q], wi[q]);
            }
            butterfly<Sign>(a, c);
            for (int m = 0; m < P; ++m)
                cstore(dst + 8 * (s + r * l1 * m), dst + 8 * (s1 + r * l1 * m), c[m]);
        }
    }
    // A pass with one block per column (r = 1, the last pass) on a two-block type: two columns k at
    // once, each with its own twiddles.
    template <int P, int Sign>
    static void passColumnPairs(int l1, const float *in, float *out, const float *tw)
    {
        for (int k = 0; k < l1; k += 2) {
            const int k1 = next(k, l1);
            const float *src = in + 8 * P * k, *src1 = in + 8 * P * k1;
            CV a[P], c[P];
            a[0] = cload(src, src1);
            for (int q = 1; q < P; ++q) {
                const float *w = tw + 2 * (k * (P - 1) + q - 1), *w1 = tw + 2 * (k1 * (P - 1) + q - 1);
                a[q] = twiddle<Sign>(cload(src + 8 * q, src1 + 8 * q), Ops::load1x2(w, w1), Ops::load1x2(w + 1, w1 + 1));
            }
            butterfly<Sign>(a, c);
            for (int m = 0; m < P; ++m)
                cstore(out + 8 * (k + l1 * m), out + 8 * (k1 + l1 * m), c[m]);
        }
    }
    // InterleavedIn: the input blocks hold four interleaved complex values (the caller's array, or what
    // a block kernel wrote). The generic passes write the engine's layout; the block kernels write
    // interleaved blocks where interleavedOut asks. Returns whether the output is interleaved.
    // firstTwiddled: column 0 too takes its twiddles (a sub-problem's first column is not the plan's).
    // width: only the first width of the r blocks s of every column (a window of the pass).
    template <int P, int Sign, bool InterleavedIn>
    static bool pass(int r, int l1, const float *in, float *out, const float *tw, bool interleavedOut,
                     bool firstTwiddled, int width)
    {
        // The block kernels win while a pass's P input blocks lie close together; at long strides each
        // cache line would be fetched once per half, so those passes keep two blocks a step.
        if constexpr (!std::is_void_v<BlockKernels> && (P == 2 || P == 4 || P == 8)) {
            if (BlockKernels::takesPass(P, r)) {
                BlockKernels::template pass<P, Sign, InterleavedIn>(interleavedOut, r, l1, in, out, tw, firstTwiddled, width);
                return interleavedOut;
            }
        }
        if (Ops::Blocks == 2 && r == 1 && width == 1 && !InterleavedIn) {
            passColumnPairs<P, Sign>(l1, in, out, tw);
            return false;
        }
        V wr[P] = {}, wi[P] = {};
        for (int k = 0; k < l1; ++k) {
            const float *src = in + 8 * r * P * k;
            float *dst = out + 8 * r * k;
            if (k == 0 && !firstTwiddled) {
                passColumn<P, Sign, false, InterleavedIn>(r, width, l1, src, dst, wr, wi);
                continue;
            }
            for (int q = 1; q < P; ++q) {
                wr[q] = Ops::load1(tw + 2 * (k * (P - 1) + q - 1));
                wi[q] = Ops::load1(tw + 2 * (k * (P - 1) + q - 1) + 1);
            }
            passColumn<P, Sign, true, InterleavedIn>(r, width, l1, src, dst, wr, wi);
        }
        return false;
    }
    template <int Sign, bool InterleavedIn>
    static bool dispatchPass(int p, int r, int l1, const float *in, float *out, const float *tw, bool interleavedOut,
                             bool firstTwiddled = false, int width = 0)
    {
        if (width == 0)
            width = r;
        switch (p) {
        case 2: return pass<2, Sign, InterleavedIn>(r, l1, in, out, tw, interleavedOut, firstTwiddled, width);
        case 3: return pass<3, Sign, InterleavedIn>(r, l1, in, out, tw, interleavedOut, firstTwiddled, width);
        case 4: return pass<4, Sign, InterleavedIn>(r, l1, in, out, tw, interleavedOut, firstTwiddled, width);
        case 8: return pass<8, Sign, InterleavedIn>(r, l1, in, out, tw, interleavedOut, firstTwiddled, width);
        default: return pass<5, Sign, InterleavedIn>(r, l1, in, out, tw, interleavedOut, firstTwiddled, width);
        }
    }

    // The blocked passes' scratch, at least floats long (up to 16 Ki floats): one per thread, kept, as
    // a fresh allocation of this size per transform may come from new pages and fault them in each time.
    static float *blockedScratch(std::size_t floats)
    {
        struct Scratch
        {
            float *data = nullptr;
            std::size_t floats = 0;
            ~Scratch() { pffft_aligned_free(data); }
        };
        static thread_local Scratch scratch;
        if (scratch.floats < floats) {
            float *const grown = static_cast<float *>(pffft_aligned_malloc(sizeof(float) * floats));
            if (!grown)
                throw std::bad_alloc();
            pffft_aligned_free(scratch.data);
            scratch.data = grown;
            scratch.floats = floats;
        }
        return scratch.data;
    }
    // The product of the radices before s.blockedFirst.
    static int blockedColumns(const PFFFT_Setup &s)
    {
        int l1f = 1;
        for (int f = 0; f < s.blockedFirst; ++f)
            l1f *= s.factors[f];
        return l1f;
    }
    // The passes of the plan before s.blockedFirst, a window of a few s at a time. With l1f the
    // product of their radices and R = Q / l1f, they make the l1f-point transforms of the R sequences
    // s + R j, which touch the blocks s mod R only: each pass runs on the window's blocks (the same
    // kernels, strides and twiddles as over the whole arrays), and the window's next pass finds them
    // still in cache. From src, through buf[target] and then alternately; returns the buffer of the
    // result.
    template <int Sign, bool InterleavedIn>
    static int runFrontBlockedPasses(const PFFFT_Setup &s, const float *src, float *const (&buf)[2], int target)
    {
        const int l1f = blockedColumns(s), rows = s.laneLength / l1f;
        const int columns = std::max(1, std::min(rows, MaxBlockedScratchBlocks / l1f));
        int last = target;
        for (int s0 = 0; s0 < rows; s0 += columns) {
            const int width = std::min(columns, rows - s0);
            const float *tw = s.stageTwiddles;
            bool interleaved = InterleavedIn;
            int to = target;
            const float *from = src + 8 * std::size_t(s0);
            for (int f = 0, l1 = 1; f < s.blockedFirst; l1 *= s.factors[f], ++f) {
                const int p = s.factors[f], r = s.laneLength / (l1 * p);
                float *const dst = buf[to] + 8 * std::size_t(s0);
                // The window's blocks of each column: width of them at s0 + R c for c < r / R.
                bool interleavedOut = false;
                for (int c = 0; c < r / rows; ++c) {
                    const std::size_t at = 8 * std::size_t(rows) * c;
                    interleavedOut = interleaved
                                      ? dispatchPass<Sign, true>(p, r, l1, from + at, dst + at, tw, false, false, width)
                                      : dispatchPass<Sign, false>(p, r, l1, from + at, dst + at, tw, false, false, width);
                }
                interleaved = interleavedOut;
                tw += 2 * l1 * (p - 1);
                from = dst;
                last = to;
                to = 1 - to;
            }
        }
        return last;
    }
    // The blocks of a window of the front blocked passes in each buffer (128 KiB): measured faster than
    // a window that fits the first-level cache (1024).
    static constexpr int MaxBlockedScratchBlocks = 4096;

    // The passes of the plan from s.blockedFirst on, one sub-problem at a time (see
    // PFFFT_Setup::blockedFirst): src holds the passes before, in the engine's layout; dst receives the
    // plan's result. Not in place.
    template <int Sign>
    static void runBlockedPasses(const PFFFT_Setup &s, const float *src, float *dst)
    {
        const int l1f = blockedColumns(s), blocks = s.laneLength / l1f;
        // Two neighbouring sub-problems at a time fill whole cache lines of dst, where one at a time
        // made each line be fetched twice.
        const int group = l1f % 2 == 0 ? 2 : 1;
        const std::size_t localFloats = 8 * std::size_t(blocks);
        float *const scratch = blockedScratch(2 * group * localFloats);
        const float *result[2] = {};
        for (int k0 = 0; k0 < l1f; k0 += group) {
            for (int g = 0; g < group; ++g) {
                const int k = k0 + g;
                float *const local[2] = {scratch + 2 * g * localFloats, scratch + (2 * g + 1) * localFloats};
                const float *tw = s.blockedStageTwiddles + blockedTwiddleFloats(s) * std::size_t(k);
                const float *from = src + localFloats * k;
                int target = 0;
                for (int f = s.blockedFirst, l1 = 1; f < s.factorCount; l1 *= s.factors[f], ++f) {
                    const int p = s.factors[f];
                    dispatchPass<Sign, false>(p, blocks / (l1 * p), l1, from, local[target], tw, false, k > 0);
                    tw += 2 * l1 * (p - 1);
                    from = local[target];
                    target = 1 - target;
                }
                result[g] = from;
            }
            for (int t = 0; t < blocks; ++t) {
                float *to = dst + 8 * (k0 + std::size_t(l1f) * t);
                for (int g = 0; g < group; ++g)
                    std::memcpy(to + 8 * g, result[g] + 8 * std::size_t(t), 8 * sizeof(float));
            }
        }
    }
    // The floats of one sub-problem's blocked stage twiddles.
    static std::size_t blockedTwiddleFloats(const PFFFT_Setup &s)
    {
        std::size_t floats = 0;
        for (int f = s.blockedFirst, l1 = 1; f < s.factorCount; l1 *= s.factors[f], ++f)
            floats += 2 * std::size_t(l1) * (s.factors[f] - 1);
        return floats;
    }

    // The passes this engine runs: the joined plan where block kernels join the last pass.
    struct Plan
    {
        int count;
        const int *factors;
        const float *twiddles;
    };
    static Plan planOf(const PFFFT_Setup &s)
    {
        if constexpr (!std::is_void_v<BlockKernels>)
            return {s.joinedFactorCount, s.joinedFactors, s.joinedStageTwiddles};
        return {s.factorCount, s.factors, s.stageTwiddles};
    }

    // Whether the forward block passes keep blocks interleaved: up to the setup's limit, where the arrays
    // stay in the second-level cache.
    static bool keepsInterleaved(const PFFFT_Setup &s)
    {
        return !std::is_void_v<BlockKernels> && s.laneLength <= PFFFT_Setup::MaxInterleavedLaneLength;
    }
    // Where the passes' results go and in which layout.
    struct PassesResult
    {
        int buffer;       // index of the buffer holding the result
        bool interleaved; // blocks of four interleaved complex values, else the engine's layout
    };
    // Whether runPasses runs the passes from s.blockedFirst on blocked: where it runs the whole plan
    // (beyond the joined plan's sizes, so equal to it) and the passes before leave the engine's layout.
    static bool blocksPasses(const PFFFT_Setup &s, int first, int count)
    {
        const Plan plan = planOf(s);
        return s.blockedFirst > first && count == s.factorCount && plan.count == s.factorCount &&
               std::equal(s.factors, s.factors + s.factorCount, plan.factors) && !keepsInterleaved(s);
    }
    // How many times runPasses switches buffers: once per pass, once for all the blocked ones.
    static int bufferSwitches(const PFFFT_Setup &s, int first, int count)
    {
        if (!blocksPasses(s, first, count))
            return count - first;
        return s.blockedFirst + 1 - first;
    }
    // Runs the first count passes of the plan: the first reads src (interleaved blocks where
    // InterleavedIn) and writes buf[target], the others alternate between the two buffers. Forward, the
    // block kernels keep blocks interleaved where keepsInterleaved, except that a last pass before the
    // lane combination (endsPlan) writes interleaved blocks only where interleavedAtEnd. From pass first
    // on where the passes before it have already run, src holding their result.
    template <int Sign, bool InterleavedIn>
    static PassesResult runPasses(const PFFFT_Setup &s, const float *src, float *const (&buf)[2], int target,
                                  int count, bool endsPlan, bool interleavedAtEnd, int first = 0)
    {
        int l1 = 1;
        const Plan plan = planOf(s);
        const float *tw = plan.twiddles;
        for (int f = 0; f < first; l1 *= plan.factors[f], ++f)
            tw += 2 * l1 * (plan.factors[f] - 1);
        bool interleaved = InterleavedIn;
        const bool blocked = blocksPasses(s, first, count);
        if (blocked && first == 0) {
            const int front = runFrontBlockedPasses<Sign, InterleavedIn>(s, src, buf, target);
            runBlockedPasses<Sign>(s, buf[front], buf[1 - front]);
            return {1 - front, false};
        }
        for (int f = first; f < count; ++f) {
            if (blocked && f == s.blockedFirst) {
                runBlockedPasses<Sign>(s, buf[1 - target], buf[target]);
                return {target, false};
            }
            const int p = plan.factors[f];
            const int r = s.laneLength / (l1 * p);
            const float *from = f == first ? src : buf[1 - target];
            const bool interleavedOut =
                Sign < 0 && keepsInterleaved(s) && (!endsPlan || f + 1 < count || interleavedAtEnd);
            // Backward, nothing is ever interleaved: no such passes to instantiate.
            if constexpr (Sign < 0 || InterleavedIn)
                interleaved = interleaved ? dispatchPass<Sign, true>(p, r, l1, from, buf[target], tw, interleavedOut)
                                          : dispatchPass<Sign, false>(p, r, l1, from, buf[target], tw, interleavedOut);
            else
                interleaved = dispatchPass<Sign, false>(p, r, l1, from, buf[target], tw, interleavedOut);
            tw += 2 * l1 * (p - 1);
            l1 *= p;
            target = 1 - target;
        }
        return {1 - target, interleaved};
    }

    // Final radix-4 step: combines Y_j(k) of the four lanes into X(k + Q m) = sum over j of
    // e^(-2 pi i j m / 4) · e^(-2 pi i j k / C) · Y_j(k). Four k at a time after a transposition, so that
    // the lanes then run over k. Not in place.
    template <bool Ordered>
    static void laneCombine(const PFFFT_Setup &s, const float *in, float *out)
    {
        if constexpr (!std::is_void_v<BlockKernels>) {
            BlockKernels::template laneCombine<Ordered>(s, in, out);
            return;
        }
        const int blocks = s.laneLength / 4;
        for (int b = 0; b < blocks; b += Ops::Blocks) {
            const int b1 = next(b, blocks);
            CV y[4];
            for (int l = 0; l < 4; ++l)
                y[l] = cload(in + 8 * (4 * b + l), in + 8 * (4 * b1 + l));
            Ops::transpose(y[0].re, y[1].re, y[2].re, y[3].re);
            Ops::transpose(y[0].im, y[1].im, y[2].im, y[3].im);
            const float *tw = s.laneTwiddles + 24 * b, *tw1 = s.laneTwiddles + 24 * b1;
            for (int j = 1; j < 4; ++j) {
                const CV w = cload(tw + 8 * (j - 1), tw1 + 8 * (j - 1));
                y[j] = twiddle<-1>(y[j], w.re, w.im);
            }
            CV x[4];
            butterfly<-1>(y, x);
            for (int m = 0; m < 4; ++m)
                storeBlock<Ordered>(out + 8 * (b + m * blocks), out + 8 * (b1 + m * blocks), x[m]);
        }
    }
    // Inverse of laneCombine up to the factor 4. Not in place.
    template <bool Ordered>
    static void laneSplit(const PFFFT_Setup &s, const float *in, float *out)
    {
        const int blocks = s.laneLength / 4;
        for (int b = 0; b < blocks; b += Ops::Blocks) {
            const int b1 = next(b, blocks);
            CV x[4], y[4];
            for (int m = 0; m < 4; ++m)
                x[m] = loadBlock<Ordered>(in + 8 * (b + m * blocks), in + 8 * (b1 + m * blocks));
            butterfly<+1>(x, y);
            const float *tw = s.laneTwiddles + 24 * b, *tw1 = s.laneTwiddles + 24 * b1;
            for (int j = 1; j < 4; ++j) {
                const CV w = cload(tw + 8 * (j - 1), tw1 + 8 * (j - 1));
                y[j] = twiddle<+1>(y[j], w.re, w.im);
            }
            Ops::transpose(y[0].re, y[1].re, y[2].re, y[3].re);
            Ops::transpose(y[0].im, y[1].im, y[2].im, y[3].im);
            for (int l = 0; l < 4; ++l)
                cstore(out + 8 * (4 * b + l), out + 8 * (4 * b1 + l), y[l]);
        }
    }

    // Bins C - k for the four k of block b, as a vector in the order [C-4b, C-4b-3, C-4b-2, C-4b-1]
    // (reverse123 of the natural reversed order): lane 0 from block hi, lanes 1 to 3 from block hi - 1.
    static V mirrored(V lo, V hi) { return Ops::reverse123(Ops::moveLane0(lo, hi)); }

    // Real forward split, in place: Z holds the C-point spectrum of the sample pairs z(n) = x(2n) + i x(2n+1);
    // with A = Z(k), B = conj Z(C-k), E = (A + B) / 2, D = (A - B) / 2 and w = e^(-2 pi i k / N):
    // X(k) = E - i w D and X(C - k) = conj(E + i w D). Block b and the mirrored bins are read before they
    // are written; the mirrored results for lanes 1 to 3 wait one step in pending.
    struct SplitStep
    {
        CV low;      // X(k) for the block's bins
        CV mirrors;  // X(C - k) for them, in the order of mirrored()
    };
    static SplitStep splitStep(const CV &a, const CV &lo, const CV &hi, const CV &w)
    {
        const V h = Ops::set1(0.5f);
        const V zr = mirrored(lo.re, hi.re), zi = mirrored(lo.im, hi.im);
        const CV e{Ops::mul(Ops::add(a.re, zr), h), Ops::mul(Ops::sub(a.im, zi), h)};
        const CV d{Ops::mul(Ops::sub(a.re, zr), h), Ops::mul(Ops::add(a.im, zi), h)};
        const V wdRe = Ops::sub(Ops::mul(w.re, d.re), Ops::mul(w.im, d.im));
        const V wdIm = Ops::add(Ops::mul(w.re, d.im), Ops::mul(w.im, d.re));
        return {{Ops::add(e.re, wdIm), Ops::sub(e.im, wdRe)},
                {Ops::reverse123(Ops::sub(e.re, wdIm)), Ops::reverse123(Ops::neg(Ops::add(e.im, wdRe)))}};
    }

    template <bool Ordered>
    static void realSplitForward(const PFFFT_Setup &s, float *buf);

    // realSplitForward on a two-block type: blocks b and b + 1 at once (half is even, as C is a multiple
    // of 16). The mirrored block of each step takes lanes 1 to 3 from the step before, which for the high
    // half is the low half of the same register: joinHalves builds that pending value.
    template <bool Ordered>
    static void realSplitForwardPairs(const PFFFT_Setup &s, float *buf);

    // Inverse of realSplitForward, times 2: Z(k) = E + D and Z(C - k) = conj(E - D) with
    // E = X(k) + conj X(C-k) and D = i conj(w) (X(k) - conj X(C-k)). Safe in place.
    template <bool Ordered>
    static void realSplitBackward(const PFFFT_Setup &s, const float *in, float *out);

    // runForward with the last pass joined to the lane combination by the block kernels; false (and
    // nothing done) where the plan has no such last pass.
    static bool runForwardJoined(const PFFFT_Setup &s, const float *in, float *out, float *work, bool ordered)
    {
        const Plan plan = planOf(s);
        const int count = plan.count, p = count >= 2 ? plan.factors[count - 1] : 0;
        if (in == work || p != 8 || !BlockKernels::joinsColumns(s.laneLength / p))
            return false;
        // The passes before the last must end in work.
        float *const buf[2] = {out, work};
        const bool orderedOut = ordered && s.kind == 1;
        // The joined first passes end in interleaved blocks.
        const bool interleaved = runForwardFirstPassesJoined(s, in, buf, count - 1, orderedOut) ||
                                 runForwardPasses(s, in, buf, count - 1, false, orderedOut).interleaved;
        const float *tw = plan.twiddles;
        for (int f = 0, l1 = 1; f < count - 1; l1 *= plan.factors[f], ++f)
            tw += 2 * l1 * (plan.factors[f] - 1);
        if (interleaved) {
            if (orderedOut)
                BlockKernels::template lastPassAndLaneCombine<8, true, true>(s, work, out, tw);
            else
                BlockKernels::template lastPassAndLaneCombine<8, true, false>(s, work, out, tw);
        } else {
            if (orderedOut)
                BlockKernels::template lastPassAndLaneCombine<8, false, true>(s, work, out, tw);
            else
                BlockKernels::template lastPassAndLaneCombine<8, false, false>(s, work, out, tw);
        }
        return true;
    }

    // runForwardPasses with the first two passes joined by the block kernels, for the passes before a
    // joined last pass; false (and nothing done) where they do not join or would write over in.
    static bool runForwardFirstPassesJoined(const PFFFT_Setup &s, const float *in, float *const (&buf)[2], int count,
                                            bool interleavedAtEnd)
    {
        const Plan plan = planOf(s);
        const int target = count % 2 == 1 ? 0 : 1;
        if (!BlockKernels::joinsFirstPasses(plan.factors, count, s.laneLength) || buf[target] == in)
            return false;
        BlockKernels::firstPassesJoined(s.laneLength, in, buf[target], plan.twiddles + 2 * (plan.factors[0] - 1));
        if (count > 2)
            runPasses<-1, true>(s, buf[target], buf, 1 - target, count, false, interleavedAtEnd, 2);
        return true;
    }

    // The first count forward passes, ending in buf[1] (work), because the lane combination cannot run
    // in place; the first pass reads the caller's samples directly unless it would have to write over
    // them.
    static PassesResult runForwardPasses(const PFFFT_Setup &s, const float *in, float *const (&buf)[2], int count,
                                         bool endsPlan, bool interleavedAtEnd)
    {
        const int firstTarget = bufferSwitches(s, 0, count) % 2 == 1 ? 1 : 0;
        if (buf[firstTarget] != in)
            return runPasses<-1, true>(s, in, buf, firstTarget, count, endsPlan, interleavedAtEnd);
        if (buf[1] != in)
            std::memcpy(buf[1], in, sizeof(float) * 8 * std::size_t(s.laneLength));
        return runPasses<-1, true>(s, buf[1], buf, 0, count, endsPlan, interleavedAtEnd);
    }

    static void runForward(const PFFFT_Setup &s, const float *in, float *out, float *work, bool ordered)
    {
        if constexpr (!std::is_void_v<BlockKernels>) {
            if (s.twoSweeps && in != work) {
                BlockKernels::template twoSweeps<false>(s, in, out, work, ordered);
                return;
            }
            if (runForwardJoined(s, in, out, work, ordered)) {
                if (s.kind == 0)
                    splitForward(s, out, ordered);
                return;
            }
        }
        float *const buf[2] = {out, work};
        const int last = runForwardPasses(s, in, buf, planOf(s).count, true, false).buffer;
        if (ordered && s.kind == 1) {
            laneCombine<true>(s, buf[last], out);
            return;
        }
        laneCombine<false>(s, buf[last], out);
        if (s.kind == 0)
            splitForward(s, out, ordered);
    }
    static void splitForward(const PFFFT_Setup &s, float *out, bool ordered)
    {
        if constexpr (!std::is_void_v<BlockKernels>) {
            if (ordered)
                BlockKernels::template realSplitForward<true>(s, out);
            else
                BlockKernels::template realSplitForward<false>(s, out);
        } else if constexpr (Ops::Blocks == 2) {
            if (ordered)
                realSplitForwardPairs<true>(s, out);
            else
                realSplitForwardPairs<false>(s, out);
        } else {
            if (ordered)
                realSplitForward<true>(s, out);
            else
                realSplitForward<false>(s, out);
        }
    }

    static void runBackward(const PFFFT_Setup &s, const float *in, float *out, float *work, bool ordered)
    {
        if constexpr (!std::is_void_v<BlockKernels>) {
            if (s.twoSweeps && in != work) {
                BlockKernels::template twoSweeps<true>(s, in, out, work, ordered);
                return;
            }
        }
        float *const buf[2] = {out, work};
        const float *spectrum = in;
        if (s.kind == 0) {
            if (ordered)
                Narrow::template realSplitBackward<true>(s, in, out);
            else
                Narrow::template realSplitBackward<false>(s, in, out);
            spectrum = out;
            ordered = false;
        }
        if (ordered)
            laneSplit<true>(s, spectrum, work);
        else
            laneSplit<false>(s, spectrum, work);
        const int last = runPasses<+1, false>(s, work, buf, 0, planOf(s).count, true, false).buffer;
        reorderBlocks<false, true>(buf[last], out, s.laneLength);
    }
};

} // namespace Zan

// The definitions of the real split and its inverse.
#include "zan/fft/fftenginerealsplit.h"
