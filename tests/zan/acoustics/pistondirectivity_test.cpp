#include "zan/acoustics/pistondirectivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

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

// The pass over many values takes four at a time from the table and the rest one by one, and leaves the
// arguments outside the table (the series, the Hankel expansion, and 0, negative, NaN or infinite ones)
// to the plain function: every value as pistonDirectivity gives it, to a unit or two in the last place.
TEST(PistonDirectivity, passOverManyValuesGivesTheFunctionsNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::vector<double> kRadius, sinTheta;
    const double special[] = {0.0, -1.0, nan, inf, -inf, 1e-3, 0.05, std::nextafter(0.05, 0.0), 47.999, 48.0, 60.0};
    for (int i = 0; i < 203; ++i) {
        // Arguments inside and outside the table next to each other, in every lane.
        kRadius.push_back(i % 5 == 0 ? special[(i / 5) % 11] : 0.237 * i);
        sinTheta.push_back(i % 3 == 0 ? 1.0 : 0.5 + 0.002 * i);
    }
    std::vector<double> values(kRadius.size());
    for (std::size_t j = 0; j < values.size(); ++j)
        values[j] = 1.0 + 0.01 * static_cast<double>(j);
    const std::vector<double> before = values;
    Zan::scaleByPistonDirectivity(kRadius.data(), sinTheta.data(), values.data(), values.size());
    for (std::size_t j = 0; j < values.size(); ++j) {
        const double want = before[j] * Zan::pistonDirectivity(kRadius[j] * sinTheta[j]);
        EXPECT_NEAR(values[j], want, 4e-16 * before[j]) << "value " << j << ", x " << kRadius[j] * sinTheta[j];
    }
}

} // namespace
