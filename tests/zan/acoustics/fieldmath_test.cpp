#include "zan/acoustics/fieldmath_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Dense arguments over the kernels' ranges: a uniform sweep plus random values, the ends included.
std::vector<double> sweep(double from, double to, int count, unsigned seed)
{
    std::vector<double> xs;
    for (int i = 0; i <= count; ++i)
        xs.push_back(from + (to - from) * i / count);
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> dist(from, to);
    for (int i = 0; i < count; ++i)
        xs.push_back(dist(rng));
    return xs;
}

constexpr double Eps = std::numeric_limits<double>::epsilon();

} // namespace

// The kernels stand in for std::exp, std::cos and std::sin in the field models: a few units in the last
// place at most, including the quadrant boundaries and the far end of the phase range.
TEST(FieldMath, kernelsAgreeWithTheLibrary)
{
    for (const double x : sweep(0.0, 699.999, 200000, 1)) {
        ASSERT_TRUE(Zan::expNegativeKernelTakes(x)) << x;
        const double expected = std::exp(-x);
        ASSERT_LE(std::fabs(Zan::expNegativeKernel(x) - expected), 4 * Eps * expected) << x;
    }
    for (const auto &[from, to] : {std::pair{-10.0, 10.0}, std::pair{-1e3, 1e3}, std::pair{-999999.0, 999999.0}}) {
        for (const double t : sweep(from, to, 200000, 2)) {
            ASSERT_TRUE(Zan::unitPhasorKernelTakes(t)) << t;
            double c = 0.0, s = 0.0;
            Zan::unitPhasorKernel(t, c, s);
            ASSERT_LE(std::fabs(c - std::cos(t)), 4 * Eps) << t;
            ASSERT_LE(std::fabs(s - std::sin(t)), 4 * Eps) << t;
        }
    }
    // Multiples of pi/2, where sine and cosine change roles and signs.
    for (int n = -8; n <= 8; ++n) {
        const double t = n * 1.5707963267948966;
        double c = 0.0, s = 0.0;
        Zan::unitPhasorKernel(t, c, s);
        EXPECT_LE(std::fabs(c - std::cos(t)), 4 * Eps) << n;
        EXPECT_LE(std::fabs(s - std::sin(t)), 4 * Eps) << n;
    }
}

// Outside the kernels' ranges the plain forms hand over to the library, value for value.
TEST(FieldMath, plainFormsTakeTheLibraryOutsideTheKernels)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const double x : {-1.0, -0.0, 700.0, 750.0, inf, -inf}) {
        EXPECT_EQ(Zan::expNegative(x), std::exp(-x)) << x;
    }
    EXPECT_TRUE(std::isnan(Zan::expNegative(nan)));
    EXPECT_FALSE(Zan::expNegativeKernelTakes(nan));
    for (const double t : {1e6, -1e6, 3.5e7, 1e300}) {
        EXPECT_EQ(Zan::unitPhasor(t), std::complex<double>(std::cos(t), std::sin(t))) << t;
    }
    for (const double t : {nan, inf, -inf}) {
        EXPECT_FALSE(Zan::unitPhasorKernelTakes(t)) << t;
        const std::complex<double> z = Zan::unitPhasor(t);
        EXPECT_TRUE(std::isnan(z.real()) && std::isnan(z.imag())) << t;
    }
}
