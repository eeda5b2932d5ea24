/*
 * Keeps four floats in a plain struct and does the arithmetic, loads and lane shuffles of the FFT
 * engine one lane at a time. Names, signatures and lane order match SseVec4, so code written
 * against one can take the other as its vector type; a change here needs the same change there.
 * There is no shared state: vectors go in by value, and results come back by value or through
 * pointers and references.
 */
#pragma once

#include <cstring>

namespace Zan {

// Plain-float twin of SseVec4: the same operations lane by lane, for machines without SSE and to check
// the vector code.
struct ScalarVec4
{
    struct V
    {
        float f[4];
    };
    static constexpr int Blocks = 1;

    static V zero() { return {{0.0f, 0.0f, 0.0f, 0.0f}}; }
    static V set1(float x) { return {{x, x, x, x}}; }
    static V load1(const float *p) { return set1(*p); }
    // memcpy takes any float address, while the SSE load and store need 16-byte alignment, so a
    // misaligned pointer goes unnoticed here.
    static V load(const float *p)
    {
        V v;
        std::memcpy(v.f, p, sizeof v.f);
        return v;
    }
    static void store(float *p, V v) { std::memcpy(p, v.f, sizeof v.f); }

    static V add(V a, V b) { return {{a.f[0] + b.f[0], a.f[1] + b.f[1], a.f[2] + b.f[2], a.f[3] + b.f[3]}}; }
    static V sub(V a, V b) { return {{a.f[0] - b.f[0], a.f[1] - b.f[1], a.f[2] - b.f[2], a.f[3] - b.f[3]}}; }
    static V mul(V a, V b) { return {{a.f[0] * b.f[0], a.f[1] * b.f[1], a.f[2] * b.f[2], a.f[3] * b.f[3]}}; }
    static V neg(V a) { return {{-a.f[0], -a.f[1], -a.f[2], -a.f[3]}}; }
    static V mulAdd(V a, V b, V c) { return add(mul(a, b), c); }
    static V mulSub(V a, V b, V c) { return sub(mul(a, b), c); }

    static V load2(const float *p, const float *) { return load(p); }
    static void store2(float *p, float *, V v) { store(p, v); }
    static V load1x2(const float *p, const float *) { return load1(p); }

    static V moveLane0(V a, V b) { return {{b.f[0], a.f[1], a.f[2], a.f[3]}}; }
    static V reverse123(V v) { return {{v.f[0], v.f[3], v.f[2], v.f[1]}}; }

    static void uninterleave(V a, V b, V &re, V &im)
    {
        re = {{a.f[0], a.f[2], b.f[0], b.f[2]}};
        im = {{a.f[1], a.f[3], b.f[1], b.f[3]}};
    }
    static void interleave(V re, V im, V &a, V &b)
    {
        a = {{re.f[0], im.f[0], re.f[1], im.f[1]}};
        b = {{re.f[2], im.f[2], re.f[3], im.f[3]}};
    }
    static void transpose(V &r0, V &r1, V &r2, V &r3)
    {
        // The rows are both input and output: without the copies, r1 would read its first lane
        // from the r0 just overwritten.
        const V a = r0, b = r1, c = r2, d = r3;
        r0 = {{a.f[0], b.f[0], c.f[0], d.f[0]}};
        r1 = {{a.f[1], b.f[1], c.f[1], d.f[1]}};
        r2 = {{a.f[2], b.f[2], c.f[2], d.f[2]}};
        r3 = {{a.f[3], b.f[3], c.f[3], d.f[3]}};
    }
};

} // namespace Zan
