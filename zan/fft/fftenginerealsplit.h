#pragma once

// The real forward split and its inverse of FftEngine (zan/fft/fftengine.h, which includes this file after
// the class): the passes between the complex transform of the sample pairs and the real spectrum. Declared
// inline as they were inside the class, so that the compiler weighs them as before.

#include "zan/fft/fftengine.h"

namespace Zan {

template <class Ops, class NarrowOps>
template <bool Ordered>
inline void FftEngine<Ops, NarrowOps>::realSplitForward(const PFFFT_Setup &s, float *buf)
{
    const int nb = s.complexCount / 4, half = nb / 2;
    CV pending{};
    for (int b = 0; b < half; ++b) {
        const CV a = cload(buf + 8 * b);
        const CV hi = cload(buf + 8 * (b == 0 ? 0 : nb - b)), lo = cload(buf + 8 * (nb - b - 1));
        SplitStep x = splitStep(a, lo, hi, cload(s.splitTwiddles + 8 * b));
        const CV &y = x.mirrors;
        if (b == 0)
            x.low.im = Ops::moveLane0(x.low.im, y.re); // X(N/2) beside X(0)
        else
            storeBlock<Ordered>(buf + 8 * (nb - b), {Ops::moveLane0(pending.re, y.re), Ops::moveLane0(pending.im, y.im)});
        storeBlock<Ordered>(buf + 8 * b, x.low);
        pending = y;
    }
    const CV mid = cload(buf + 8 * half); // X(C/2) = conj Z(C/2)
    storeBlock<Ordered>(buf + 8 * half, {Ops::moveLane0(pending.re, mid.re), Ops::moveLane0(pending.im, Ops::neg(mid.im))});
}

template <class Ops, class NarrowOps>
template <bool Ordered>
inline void FftEngine<Ops, NarrowOps>::realSplitForwardPairs(const PFFFT_Setup &s, float *buf)
{
    const int nb = s.complexCount / 4, half = nb / 2;
    CV previous{Ops::zero(), Ops::zero()};
    alignas(16) float first[8];
    for (int b = 0; b < half; b += 2) {
        const CV a = cload(buf + 8 * b, buf + 8 * (b + 1));
        const CV hi = cload(buf + 8 * (b == 0 ? 0 : nb - b), buf + 8 * (nb - b - 1));
        const CV lo = cload(buf + 8 * (nb - b - 1), buf + 8 * (nb - b - 2));
        const float *tw = s.splitTwiddles + 8 * b;
        const SplitStep x = splitStep(a, lo, hi, cload(tw, tw + 8));
        const CV &y = x.mirrors;
        const CV pending{Ops::joinHalves(previous.re, y.re), Ops::joinHalves(previous.im, y.im)};
        // Block 0 has no mirrored block: both halves go to block nb - 1, the high one last.
        float *mirror1 = buf + 8 * (nb - b - 1), *mirror = b == 0 ? mirror1 : buf + 8 * (nb - b);
        storeBlock<Ordered>(mirror, mirror1, {Ops::moveLane0(pending.re, y.re), Ops::moveLane0(pending.im, y.im)});
        storeBlock<Ordered>(buf + 8 * b, buf + 8 * (b + 1), x.low);
        if (b == 0) {
            // X(N/2) beside X(0): lane 0 of the first mirrors.
            Ops::store2(first, first + 4, y.re);
            buf[Ordered ? 1 : 4] = first[0];
        }
        previous = y;
    }
    // Block C/2: X(C/2) = conj Z(C/2) in lane 0, lanes 1 to 3 from the last step's high half.
    alignas(16) float re[8], im[8];
    Ops::store2(re, re + 4, previous.re);
    Ops::store2(im, im + 4, previous.im);
    float *mid = buf + 8 * half;
    re[4] = mid[0];
    im[4] = -mid[4];
    for (int l = 0; l < 4; ++l) {
        mid[Ordered ? 2 * l : l] = re[4 + l];
        mid[Ordered ? 2 * l + 1 : 4 + l] = im[4 + l];
    }
}

template <class Ops, class NarrowOps>
template <bool Ordered>
inline void FftEngine<Ops, NarrowOps>::realSplitBackward(const PFFFT_Setup &s, const float *in, float *out)
{
    const int nb = s.complexCount / 4, half = nb / 2;
    CV pending{};
    for (int b = 0; b < half; ++b) {
        CV a = loadBlock<Ordered>(in + 8 * b);
        const CV lo = loadBlock<Ordered>(in + 8 * (nb - b - 1));
        CV hi;
        if (b == 0) {
            // X(0) and X(N/2) are real; X(N/2) takes the place of X(C - 0).
            hi = {a.im, Ops::zero()};
            a.im = Ops::moveLane0(a.im, Ops::zero());
        } else {
            hi = loadBlock<Ordered>(in + 8 * (nb - b));
        }
        const V zr = mirrored(lo.re, hi.re), zi = mirrored(lo.im, hi.im);
        const CV e{Ops::add(a.re, zr), Ops::sub(a.im, zi)};
        const CV g{Ops::sub(a.re, zr), Ops::add(a.im, zi)};
        const float *tw = s.splitTwiddles + 8 * b;
        const V wr = Ops::load(tw), wi = Ops::load(tw + 4);
        const V cgRe = Ops::add(Ops::mul(wr, g.re), Ops::mul(wi, g.im));
        const V cgIm = Ops::sub(Ops::mul(wr, g.im), Ops::mul(wi, g.re));
        // d = i · conj(w) · g = (-cgIm, cgRe)
        const CV zlo{Ops::sub(e.re, cgIm), Ops::add(e.im, cgRe)};
        const CV y{Ops::reverse123(Ops::add(e.re, cgIm)), Ops::reverse123(Ops::sub(cgRe, e.im))};
        if (b != 0)
            cstore(out + 8 * (nb - b), {Ops::moveLane0(pending.re, y.re), Ops::moveLane0(pending.im, y.im)});
        cstore(out + 8 * b, zlo);
        pending = y;
    }
    const CV mid = loadBlock<Ordered>(in + 8 * half); // Z(C/2) = 2 conj X(C/2)
    cstore(out + 8 * half, {Ops::moveLane0(pending.re, Ops::add(mid.re, mid.re)),
                            Ops::moveLane0(pending.im, Ops::neg(Ops::add(mid.im, mid.im)))});
}

} // namespace Zan
