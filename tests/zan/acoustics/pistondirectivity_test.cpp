#include "zan/acoustics/pistondirectivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// |2 J1(x) / x| stays below this bound, which follows its decay like x^(-3/2).
double envelope(double x)
{
    return std::min(1.0, 1.6 / std::pow(x, 1.5));
}

// Against the long-double reference over a dense table: tiny arguments (series region), every fitted
// interval with its ends, the switch to the Hankel expansion and far beyond. Relative to the envelope
// everywhere, and relative to the value itself away from the zeros.
TEST(PistonDirectivity, matchesLongDoubleReferenceOverDenseTable)
{
    std::vector<double> xs;
    for (double x = 1e-12; x < 1e-2; x *= 1.05)
        xs.push_back(x);
    for (double x = 1e-2; x < 300.0; x += 0.00137)
        xs.push_back(x);
    for (int i = 1; i <= 60; ++i) {
        xs.push_back(i);
        xs.push_back(std::nextafter(double(i), 0.0));
    }
    for (double x = 300.0; x < 1e7; x *= 1.01)
        xs.push_back(x);
    double worstEnvelope = 0.0, worstRelative = 0.0;
    for (const double x : xs) {
        const double got = Zan::pistonDirectivity(x), want = Zan::pistonDirectivityReference(x);
        const double error = std::fabs(got - want);
        worstEnvelope = std::max(worstEnvelope, error / envelope(x));
        if (std::fabs(want) > 1e-2 * envelope(x))
            worstRelative = std::max(worstRelative, error / std::fabs(want));
        ASSERT_LE(error, 1e-14 * envelope(x)) << "x " << x;
    }
    EXPECT_LT(worstRelative, 1e-12);
    RecordProperty("worstEnvelopeError", std::to_string(worstEnvelope));
}

TEST(PistonDirectivity, edgesOfTheDomain)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double x;
        double expected;
    };
    const Case cases[] = {{0.0, 1.0}, {-0.0, 1.0}, {-3.0, 1.0}, {nan, 1.0}, {-inf, 1.0}, {inf, 0.0},
                          {std::numeric_limits<double>::denorm_min(), 1.0}, {1e-300, 1.0}};
    for (const Case &c : cases)
        EXPECT_EQ(Zan::pistonDirectivity(c.x), c.expected) << c.x;
    // Near 0 the series 1 - x^2 / 8 + x^4 / 192 holds to double precision.
    for (const double x : {1e-8, 1e-4, 1e-3}) {
        const double series = 1.0 - x * x / 8.0 + x * x * x * x / 192.0;
        EXPECT_NEAR(Zan::pistonDirectivity(x), series, 1e-16) << x;
    }
    // The first zero of J1.
    EXPECT_NEAR(Zan::pistonDirectivity(3.8317059702075123156), 0.0, 1e-16);
}

} // namespace
