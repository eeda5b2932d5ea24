#include "zan/acoustics/radiatorenvironment.h"

#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

TEST(RadiatorEnvironmentTest, SpeedOfSoundFollowsTemperature)
{
    EXPECT_NEAR(Zan::RadiatorEnvironment(20.0).speedOfSound(), 343.21, 0.005);
    EXPECT_DOUBLE_EQ(Zan::RadiatorEnvironment(0.0).speedOfSound(), 331.3);
    Zan::RadiatorEnvironment env(0.0);
    env.setTemperature(20.0);
    EXPECT_DOUBLE_EQ(env.speedOfSound(), 331.3 * std::sqrt(1.0 + 20.0 / 273.15));
    env.setHumidity(10.0);
    EXPECT_DOUBLE_EQ(env.speedOfSound(), 331.3 * std::sqrt(1.0 + 20.0 / 273.15));
}

TEST(RadiatorEnvironmentTest, KnownValuesAtTwentyDegreesSixtyPercent)
{
    Zan::RadiatorEnvironment env(20.0);
    env.setHumidity(60.0);
    EXPECT_NEAR(env.frO(), 44300.0, 100.0);
    EXPECT_NEAR(env.frN(), 397.0, 1.0);
    EXPECT_NEAR(env.attenuationForFrequency(1000.0), 0.0048, 0.0001);
    EXPECT_NEAR(env.attenuationForFrequency(10000.0), 0.135, 0.001);
    EXPECT_DOUBLE_EQ(env.attenuationForOmg(2.0 * Pi * 1000.0), env.attenuationForFrequency(1000.0));
    env.setAirAbsorption(true);
    EXPECT_NEAR(env.dampingFactor(2.0 * Pi * 10000.0, 100.0), 0.212, 0.002);
    EXPECT_DOUBLE_EQ(env.dampingFactor(2.0 * Pi * 10000.0, 0.0), 1.0);
}

// Absorption switched on straight after construction must use the constructor's temperature and the
// default humidity, not terms that were never computed.
TEST(RadiatorEnvironmentTest, TermsAreReadyWithoutSetters)
{
    Zan::RadiatorEnvironment fresh(20.0);
    Zan::RadiatorEnvironment set(0.0);
    set.setTemperature(20.0);
    set.setHumidity(60.0);
    EXPECT_DOUBLE_EQ(fresh.frO(), set.frO());
    EXPECT_DOUBLE_EQ(fresh.frN(), set.frN());
    EXPECT_DOUBLE_EQ(fresh.attenuationForFrequency(4000.0), set.attenuationForFrequency(4000.0));
    fresh.setAirAbsorption(true);
    EXPECT_LT(fresh.dampingFactor(2.0 * Pi * 10000.0, 100.0), 0.25);
}

TEST(RadiatorEnvironmentTest, AbsorptionOffDampsNothing)
{
    Zan::RadiatorEnvironment env(20.0);
    for (double r : {0.0, 1.0, 100.0, 1e6})
        EXPECT_EQ(env.dampingFactor(2.0 * Pi * 16000.0, r), 1.0) << r;
    // The coefficient itself is still available.
    EXPECT_GT(env.attenuationForFrequency(16000.0), 0.0);
}

// ISO 9613-1 reference values (tests/data/acoustics/make_air_absorption.py). The standard takes the
// saturation vapour pressure from its triple-point formula, we from Magnus; the two agree within 0.2 %
// between -10 and 30 degrees, so the coefficients must agree within 0.5 %.
TEST(RadiatorEnvironmentTest, MatchesIso9613Table)
{
    const QList<QByteArray> lines = TestData::read("acoustics/air_absorption.csv").split('\n');
    int checked = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines[i].split(',');
        if (cells.size() != 4)
            continue;
        Zan::RadiatorEnvironment env(0.0);
        env.setTemperature(cells[0].toDouble());
        env.setHumidity(cells[1].toDouble());
        const double expected = cells[3].toDouble();
        EXPECT_NEAR(env.attenuationForFrequency(cells[2].toDouble()), expected, 0.005 * expected)
            << lines[i].constData();
        ++checked;
    }
    EXPECT_EQ(checked, 200);
}

} // namespace
