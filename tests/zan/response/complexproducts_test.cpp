#include "zan/response/complexproducts.h"

#include "support/samebits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace {

// Every pair of parts from a table of edge values (signed zeros, subnormals, the largest and smallest
// normals, infinities, NaN, rounding-prone ordinary numbers), and random ones, multiplied in place
// against operator*= value by value: bit for bit, the recovery of infinities from NaN products included.
TEST(ComplexProductsTest, MultiplyInPlaceIsOperatorTimesEqualsBitForBit)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    const double parts[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.37,
                            -2.5e-3,
                            1.0 / 3.0,
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max(),
                            -1.5e300,
                            Inf,
                            -Inf,
                            std::numeric_limits<double>::quiet_NaN()};
    std::vector<std::complex<double>> values;
    for (double re : parts)
        for (double im : parts)
            values.emplace_back(re, im);
    std::mt19937_64 random(46);
    std::uniform_real_distribution<double> uniform(-4.0, 4.0);
    for (int i = 0; i < 200; ++i)
        values.emplace_back(std::ldexp(uniform(random), int(uniform(random) * 100)), uniform(random));

    std::vector<std::complex<double>> out;
    std::vector<std::complex<double>> by;
    for (const std::complex<double> &a : values)
        for (const std::complex<double> &b : values) {
            out.push_back(a);
            by.push_back(b);
        }
    std::vector<std::complex<double>> expected = out;
    for (std::size_t k = 0; k < expected.size(); ++k)
        expected[k] *= by[k];
    Zan::multiplyInPlace(out.data(), by.data(), out.size());
    std::size_t differing = 0;
    for (std::size_t k = 0; k < out.size(); ++k)
        if (!sameBits(out[k], expected[k]) && ++differing <= 5)
            ADD_FAILURE() << k << ": " << out[k] << " instead of " << expected[k];
    EXPECT_EQ(differing, 0u);
    // The recovery is reached: inf x (0 + i) is NaN in both parts before it.
    std::complex<double> inf(Inf, 0.0);
    const std::complex<double> i(0.0, 1.0);
    Zan::multiplyInPlace(&inf, &i, 1);
    EXPECT_TRUE(std::isinf(inf.imag()));
}

} // namespace
