#include "qel/simulation/beamresponsetasks.h"

#include "qel/beam/beamsteeringarray.h"
#include "support/beampistonarray.h"
#include "zan/measurement/din.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QVector<double> band(Zan::Din::BandType type, int index)
{
    const std::vector<double> f = Zan::Din::frequencyBandVector(type, index);
    return QVector<double>(f.begin(), f.end());
}

std::vector<double> omegasOf(const QVector<double> &frequencies)
{
    std::vector<double> omegas;
    for (double f : frequencies)
        omegas.push_back(2.0 * M_PI * f);
    return omegas;
}

// A side plane in front of and behind the array, and one point on its reference axis.
QVector<QVector3D> planePoints()
{
    QVector<QVector3D> points;
    for (float d : {-3.0f, 0.5f, 4.0f, 11.0f, 27.5f})
        for (float z : {0.2f, 1.7f, 6.0f})
            points.append(QVector3D(d, 0.3f * d, z));
    return points;
}

// The fixture with beam filters against a plain loop: the steered level at each point minus the level
// of a separately built array without beam filters 1 m in front of its centre.
TEST(BeamResponseTasks, RelativeBandLevelEqualsAPlainLoopOverThePoints)
{
    const std::unique_ptr<Qel::BeamsteeringArray> steered = BeamPistons::steeredArray();
    const std::unique_ptr<Qel::BeamsteeringArray> plain = BeamPistons::array();
    const struct
    {
        Zan::Din::BandType type;
        int index;
    } bands[] = {{Zan::Din::Octave, 5}, {Zan::Din::Third, 12}, {Zan::Din::Octave1_12, 77}};
    const QVector<QVector3D> points = planePoints();
    for (const auto &b : bands) {
        SCOPED_TRACE(testing::Message() << b.type << "/" << b.index);
        const QVector<double> frequencies = band(b.type, b.index);
        ASSERT_FALSE(frequencies.isEmpty());
        const std::vector<double> omegas = omegasOf(frequencies);
        const double ref = plain->dBResponseAtFreqBand(omegas, plain->fromCentreBSA(Zan::Point{1.0, 0.0, 0.0}));
        QFuture<double> future = Qel::computeBSAResponseForBand(steered.get(), points, frequencies);
        // The task holds its own copies: taking the filters out now changes nothing.
        steered->resetBeamFirs();
        const QList<double> results = future.results();
        steered->replaceFilters(BeamPistons::steeredArray()->currentFilters());
        ASSERT_EQ(results.size(), points.size());
        bool differsFromUnsteered = false;
        for (int i = 0; i < points.size(); ++i) {
            SCOPED_TRACE(i);
            const Zan::Point p{points[i].x(), points[i].y(), points[i].z()};
            const double expected = steered->dBResponseAtFreqBand(omegas, p) - ref;
            EXPECT_NEAR(results[i], expected, 1e-9);
            EXPECT_TRUE(std::isfinite(results[i]));
            differsFromUnsteered |= std::abs(results[i] - (plain->dBResponseAtFreqBand(omegas, p) - ref)) > 0.01;
        }
        EXPECT_TRUE(differsFromUnsteered) << "the beam filters must show in the field";
    }
}

// The unsteered array at its own reference point is at 0 dB by definition.
TEST(BeamResponseTasks, UnsteeredArrayIsAtZeroOneMetreInFrontOfItsCentre)
{
    const std::unique_ptr<Qel::BeamsteeringArray> plain = BeamPistons::array();
    const Zan::Point ref = plain->fromCentreBSA(Zan::Point{1.0, 0.0, 0.0});
    const QVector<QVector3D> points{QVector3D(float(ref.x), float(ref.y), float(ref.z))};
    const QList<double> results =
        Qel::computeBSAResponseForBand(plain.get(), points, band(Zan::Din::Octave, 5)).results();
    ASSERT_EQ(results.size(), 1);
    EXPECT_NEAR(results[0], 0.0, 1e-3); // the point in single precision
}

} // namespace
