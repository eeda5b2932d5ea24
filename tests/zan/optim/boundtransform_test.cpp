#include "zan/optim/boundtransform.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double eps = 2.220446049250313e-16;

TEST(BoundTransform, ClassifiesEachCoordinateByItsFiniteBounds)
{
    const arma::Col<double> lower{0.0, 0.0, -inf, nan, -inf, 1.0};
    const arma::Col<double> upper{1.0, inf, 2.0, 3.0, inf, nan};
    const arma::Col<arma::uword> kinds = optim::classify_bounds(true, 6, lower, upper);
    const arma::Col<arma::uword> expected{4, 2, 3, 3, 1, 2};
    EXPECT_TRUE(arma::all(kinds == expected));
    EXPECT_TRUE(arma::all(optim::classify_bounds(false, 6, lower, upper) == 1u));
}

struct TransformCase
{
    arma::uword kind;
    double lower, upper;
    double x; // bounded side
    double y; // unbounded side
};

// Golden pairs computed independently (Python's math module); both directions must hold.
const TransformCase transformCases[] = {
    {1, nan, nan, -3.5, -3.5},
    {2, 1.0, inf, 3.0, 0.6931471805599453},
    {3, -inf, 5.0, 2.0, -1.0986122886681098},
    {4, 0.0, 1.0, 0.25, -1.0986122886681091},
    {4, 0.0, 1.0, 0.5, 0.0},
    {2, 0.0, inf, 0.0, -36.04365338911715},
};

TEST(BoundTransform, GoldenPairsMapBothWays)
{
    for (const TransformCase &c : transformCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " x " << c.x);
        const arma::Col<arma::uword> kinds{c.kind};
        const arma::Col<double> lo{c.lower}, up{c.upper};
        EXPECT_NEAR(optim::to_unbounded(arma::Col<double>{c.x}, kinds, lo, up)(0), c.y, 1e-12);
        EXPECT_NEAR(optim::to_bounded(arma::Col<double>{c.y}, kinds, lo, up)(0), c.x, 1e-12);
    }
}

struct BoundedCase
{
    arma::uword kind;
    double lower, upper;
    double y;
    double x;
};

const BoundedCase boundedCases[] = {
    {2, 1.0, inf, 0.5, 2.648721270700128},
    {3, -inf, 5.0, 0.5, 4.393469340287367},
    {4, -2.0, 10.0, -1.0, 1.2272970564399417},
    // the ends of the unbounded line and NaN
    {2, 1.0, inf, -inf, 1.0 + eps},
    {2, 1.0, inf, inf, 1.0 + eps},
    {2, 1.0, inf, nan, 1.0 + eps},
    {3, -inf, 5.0, -inf, 5.0 - eps},
    {3, -inf, 5.0, inf, 5.0 - eps},
    {3, -inf, 5.0, nan, 5.0 - eps},
    {4, -2.0, 10.0, -inf, -2.0 + eps},
    {4, -2.0, 10.0, inf, 10.0 - eps},
    {4, -2.0, 10.0, nan, 4.0},
    {4, -2.0, 10.0, 800.0, 10.0 - eps}, // exp overflows: the upper end
    {1, nan, nan, inf, inf},
};

TEST(BoundTransform, ToBoundedGoldenValues)
{
    for (const BoundedCase &c : boundedCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " y " << c.y);
        const arma::Col<double> x = optim::to_bounded(arma::Col<double>{c.y}, arma::Col<arma::uword>{c.kind},
                                                      arma::Col<double>{c.lower}, arma::Col<double>{c.upper});
        EXPECT_DOUBLE_EQ(x(0), c.x);
    }
}

TEST(BoundTransform, PointOutsideItsBoundsBecomesNaN)
{
    const arma::Col<double> y = optim::to_unbounded(arma::Col<double>{-1.0, 2.0}, arma::Col<arma::uword>{4, 4},
                                                    arma::Col<double>{0.0, 0.0}, arma::Col<double>{1.0, 1.0});
    EXPECT_TRUE(std::isnan(y(0)));
    EXPECT_TRUE(std::isnan(y(1)));
}

} // namespace
