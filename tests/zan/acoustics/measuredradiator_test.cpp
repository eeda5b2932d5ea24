/*
 * Runs a radiator driven by a measurement against values worked out independently from the same
 * formula. The fake measurement serves both sides: the radiator queries it for each field value,
 * and expectedField queries it again to build the reference. It also records the angles it was
 * asked for, which shows how a point turns into a direction. Distance, air absorption, placement,
 * degenerate input and cloning are then covered in turn.
 */
#include "zan/acoustics/measuredradiator.h"

#include "zan/acoustics/radiatorenvironment.h"
#include "zan/measurement/radiatormeasurement.h"
#include "zan/response/logfrequencyset.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Magnitude 2 + cos(theta) + omega / 1e5 (or a fixed value), phase phi / 10 + omega / 1e4; remembers the
// last direction asked for.
class FakeMeasurement : public Zan::RadiatorMeasurement
{
public:
    // For omega 6000, theta 0 and phi 0 this gives magnitude 2 + 1 + 0.06 = 3.06 and phase 0.6.
    // With omega not negative the formula stays at 1 or above, so tolerances relative to the
    // expected value never shrink to zero.
    std::pair<float, float> fieldAtAngle(float omega, float theta, float phi) const override
    {
        lastTheta = theta;
        lastPhi = phi;
        const float magnitude = fixedMagnitude ? *fixedMagnitude : 2.0f + std::cos(theta) + omega / 1e5f;
        return {magnitude, phi / 10.0f + omega / 1e4f};
    }
    // Replaces the magnitude alone; the phase still follows the formula.
    std::optional<float> fixedMagnitude;
    // Mutable because the const query writes them. Each query overwrites both, those made by
    // expectedField included.
    mutable float lastTheta = -1.0f;
    mutable float lastPhi = -1.0f;
};

// Spherical spreading divides by r, and travel time turns the phase back by omega * r / c. The
// angles are narrowed to float because the measurement takes floats.
std::complex<double> expectedField(const FakeMeasurement &m, const Zan::RadiatorEnvironment &env, double omega,
                                   double r, double theta, double phi)
{
    const auto mp = m.fieldAtAngle(static_cast<float>(omega), static_cast<float>(theta), static_cast<float>(phi));
    return std::polar(env.dampingFactor(omega, r) * mp.first / r, mp.second - omega * r / env.speedOfSound());
}

struct DirectionCase
{
    Zan::Point p;
    double theta;
    double phi;
};

TEST(MeasuredRadiatorTest, FieldFromMeasurementDistanceAndDirection)
{
    const auto measurement = std::make_shared<FakeMeasurement>();
    Zan::MeasuredRadiator radiator(measurement);
    const std::vector<double> omegas{100.0, 6000.0, 60000.0};
    // Theta is the angle from the +x axis, phi is atan2(z, y): (0, 0, 3) has phi Pi / 2, (0, 1.5,
    // 0) has 0, and (1, -1, -1) has -3 Pi / 4. On the x axis, where phi is undetermined, 0 is
    // expected.
    for (const DirectionCase &c : {DirectionCase{{2, 0, 0}, 0.0, 0.0}, DirectionCase{{0, 0, 3}, Pi / 2, Pi / 2},
                                   DirectionCase{{0, 1.5, 0}, Pi / 2, 0.0}, DirectionCase{{-1, 0, 0}, Pi, 0.0},
                                   DirectionCase{{1, -1, -1}, std::atan2(std::sqrt(2.0), 1.0), -3 * Pi / 4}}) {
        const std::vector<std::complex<double>> f = radiator.fieldVectorInMyCoords(omegas, c.p);
        const double r = std::sqrt(c.p.x * c.p.x + c.p.y * c.p.y + c.p.z * c.p.z);
        // Must come before the loop below, whose expectedField calls overwrite the recorded
        // angles.
        EXPECT_NEAR(measurement->lastTheta, c.theta, 1e-6);
        EXPECT_NEAR(measurement->lastPhi, c.phi, 1e-6);
        for (std::size_t k = 0; k < omegas.size(); ++k) {
            const std::complex<double> e = expectedField(*measurement, *radiator.environment(), omegas[k], r, c.theta, c.phi);
            EXPECT_NEAR(std::abs(f[k] - e), 0.0, 1e-6 * std::abs(e)) << c.p.x << " " << c.p.y << " " << c.p.z;
        }
    }
}

TEST(MeasuredRadiatorTest, AbsorptionPlacementAndTheLfsVariant)
{
    const auto measurement = std::make_shared<FakeMeasurement>();
    Zan::MeasuredRadiator radiator(measurement);
    auto env = std::make_shared<Zan::RadiatorEnvironment>(25.0);
    env->setAirAbsorption(true);
    radiator.setEnvironment(env);
    radiator.setTransformation(Zan::AffineTransformation(0.0, Pi / 2, 0.0, {1, 1, 0}, false));
    // Owner point (1, -9, 2) is (0, -10, 2) from the origin, local (10, 0, 2) after the turn.
    const double omega = 2 * Pi * 8000.0;
    const std::complex<double> f = radiator.responseVectorAt({omega}, {1, -9, 2})[0];
    // From local (10, 0, 2): r² = 100 + 4 = 104, the distance off the axis is 2, and phi =
    // atan2(2, 0) = Pi / 2.
    const std::complex<double> e =
        expectedField(*measurement, *env, omega, std::sqrt(104.0), std::atan2(2.0, 10.0), Pi / 2);
    EXPECT_NEAR(std::abs(f - e), 0.0, 1e-6 * std::abs(e));
    // Ensures the damping is large enough to matter; with a factor near 1 the comparison above
    // would pass without absorption too.
    EXPECT_LT(env->dampingFactor(omega, 10.0), 0.99);

    const Zan::LogFrequencySet set(7, -3, 3);
    const Zan::Point p{2, 1, -0.5};
    const auto lfs = radiator.responseVectorLFS(set, p);
    const auto list = radiator.responseVectorAt(set.omegas, p);
    for (std::size_t k = 0; k < set.omegas.size(); ++k)
        EXPECT_NEAR(std::abs(lfs[k] - list[k]), 0.0, 1e-12 * std::abs(list[k]));
}

TEST(MeasuredRadiatorTest, NearOriginGivesZerosAndBadMagnitudesNaN)
{
    const auto measurement = std::make_shared<FakeMeasurement>();
    Zan::MeasuredRadiator radiator(measurement);
    const Zan::LogFrequencySet set(3, 0, 3);
    for (const auto &f : {radiator.fieldVectorInMyCoords({100.0, 200.0}, {0.0005, 0, 0}),
                          radiator.fieldVectorInMyCoordsLFS(set, {0, 0.0005, 0})}) {
        // An empty result would let the loop below pass without checking anything.
        ASSERT_FALSE(f.empty());
        for (const auto &v : f)
            EXPECT_EQ(v, std::complex<double>(0.0, 0.0));
    }
    measurement->fixedMagnitude = -1.0f;
    const std::complex<double> negative = radiator.fieldVectorInMyCoords({100.0}, {1, 0, 0})[0];
    EXPECT_TRUE(std::isnan(negative.real()) && std::isnan(negative.imag()));
    measurement->fixedMagnitude = std::numeric_limits<float>::infinity();
    // Omega 0 on the axis makes the phase exactly 0. A plain infinity * sin(0) would be NaN, so
    // the imaginary part has to be kept at 0.
    const std::complex<double> infinite = radiator.fieldVectorInMyCoords({0.0}, {1, 0, 0})[0];
    EXPECT_TRUE(std::isinf(infinite.real()));
    EXPECT_EQ(infinite.imag(), 0.0);
}

TEST(MeasuredRadiatorTest, CloneSharesTheMeasurement)
{
    const auto measurement = std::make_shared<FakeMeasurement>();
    Zan::MeasuredRadiator radiator(measurement);
    radiator.setMaxPowerAndImpedance(10.0, 8.0);
    const auto copy = radiator.clone();
    // The cast to a reference throws if the clone has another type, which fails the test.
    EXPECT_EQ(dynamic_cast<const Zan::MeasuredRadiator &>(*copy).measurement(), radiator.measurement());
    // Power times impedance gives the squared voltage: 10 * 8 = 80.
    EXPECT_EQ(copy->maxV2(), 80.0);
}

} // namespace
