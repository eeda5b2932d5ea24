#include "zan/acoustics/fieldproducts_p.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

using C = std::complex<double>;

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Same bits, or NaN where the expected value has a NaN.
bool sameValue(double a, double b)
{
    return std::isnan(b) ? std::isnan(a) : std::memcmp(&a, &b, sizeof a) == 0;
}

// Factors and values with what the passes must hand to std::complex's operator: infinite parts (a
// piston's centre, an infinite gain) whose plain products come out NaN, NaNs, zeros of both signs.
std::vector<C> values(std::size_t count, int seed)
{
    std::vector<C> v;
    for (std::size_t j = 0; j < count; ++j) {
        const double t = 0.37 * double(j) + 0.11 * seed;
        v.emplace_back(std::cos(3.1 * t) * (1.0 + t), std::sin(1.7 * t) / (1.0 + t));
    }
    if (count > 3) {
        v[1] = C(Inf, 0.0);
        v[3] = C(-0.0, 0.0);
    }
    if (count > 6)
        v[6] = C(0.5, NaN);
    if (count > 8)
        v[8] = C(-Inf, Inf);
    return v;
}

} // namespace

// Every pass gives, value by value, what the plain loop of std::complex's operator gives (its recovery of
// infinities included), for rows of one value (the single lane), an even and an odd count, and without a
// factor (the value itself); the twice-multiplied pass as the product by c first, then by a.
TEST(FieldProductsTest, EachPassGivesTheOperatorsNumbers)
{
    // a null: no factor.
    using Plain = std::function<C(const C *a, C c, C b, double scale, C before)>;
    using Pass = std::function<void(const C *a, const C *c, const C *b, double scale, C *out, std::size_t nPoints,
                                    std::size_t n)>;
    namespace P = Zan::FieldProducts;
    const auto times = [](const C *a, C x) { return a ? *a * x : x; };
    const double scale = 0.7071067811865476;
    const struct
    {
        const char *name;
        Pass pass;
        Plain plain;
        bool withoutFactor; // also asked without a
    } cases[] = {
        {"multiply", [](const C *a, const C *, const C *b, double, C *o, std::size_t p, std::size_t n) { P::multiply(a, b, o, p, n); },
         [&](const C *a, C, C b, double, C) { return times(a, b); }, true},
        {"multiplyAdd", [](const C *a, const C *, const C *b, double, C *o, std::size_t p, std::size_t n) { P::multiplyAdd(a, b, o, p, n); },
         [&](const C *a, C, C b, double, C before) { return before + times(a, b); }, true},
        {"multiplyAddScaled",
         [](const C *a, const C *, const C *b, double s, C *o, std::size_t p, std::size_t n) { P::multiplyAddScaled(a, b, s, o, p, n); },
         [&](const C *a, C, C b, double s, C before) { return before + times(a, b *= s); }, true},
        {"multiplyScaled",
         [](const C *a, const C *, const C *b, double s, C *o, std::size_t p, std::size_t n) { P::multiplyScaled(a, b, s, o, p, n); },
         [&](const C *a, C, C b, double s, C) { return times(a, b *= s); }, true},
        {"multiplyAddTwice",
         [](const C *a, const C *c, const C *b, double, C *o, std::size_t p, std::size_t n) { P::multiplyAddTwice(a, c, b, o, p, n); },
         [&](const C *a, C c, C b, double, C before) { return before + times(a, c * b); }, false},
        {"multiplyTwice",
         [](const C *a, const C *c, const C *b, double, C *o, std::size_t p, std::size_t n) { P::multiplyTwice(a, c, b, o, p, n); },
         [&](const C *a, C c, C b, double, C) { return times(a, c * b); }, false},
    };
    const std::size_t nPoints = 3;
    for (const auto &c : cases)
        for (std::size_t n : {std::size_t(1), std::size_t(4), std::size_t(9)})
            for (bool withFactor : {true, false}) {
                if (!withFactor && !c.withoutFactor)
                    continue;
                const std::vector<C> a = values(n, 1), inner = values(n, 2), b = values(nPoints * n, 3),
                                     before = values(nPoints * n, 4);
                std::vector<C> out = before;
                c.pass(withFactor ? a.data() : nullptr, inner.data(), b.data(), scale, out.data(), nPoints, n);
                for (std::size_t i = 0; i < nPoints; ++i)
                    for (std::size_t k = 0; k < n; ++k) {
                        const std::size_t j = i * n + k;
                        const C expected = c.plain(withFactor ? &a[k] : nullptr, inner[k], b[j], scale, before[j]);
                        EXPECT_TRUE(sameValue(out[j].real(), expected.real()) && sameValue(out[j].imag(), expected.imag()))
                            << c.name << ", " << n << " values a point" << (withFactor ? "" : ", no factor") << ", point " << i
                            << ", value " << k << ": " << out[j] << " instead of " << expected;
                    }
            }
}
