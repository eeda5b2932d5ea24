/*
 * Checks the asynchronous tasks that turn an acoustic system and one listening point, or several
 * weighted points, into a source curve and a model curve, along with the dB-to-pressure conversion
 * they build on. The systems come from the piston helpers, and two tests recompute the expected
 * curves through levels, pressures and normalisation. curvesOf unwraps a successful future; tests
 * of failure hold on to the future itself, because waiting on it rethrows. One test shrinks the
 * global thread pool for its duration.
 */
#include "qel/simulation/gridomegas.h"
#include "qel/simulation/modelcurvetasks.h"
#include "qel/simulation/simulationerror.h"

#include "pistonsystem.h"
#include "support/logcapture.h"
#include "support/waitfor.h"

#include <QScopeGuard>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

using namespace PistonSystem;
using Samples = QVector<QPair<Zan::Point, double>>;

// Waits for the task and returns its single record. A wrong result count fails the test without
// stopping it, and the default record returned then avoids asking result() of a future that holds
// none. waitForFinished() rethrows an exception stored in the future, so a caller that expects a
// failure must wait by itself.
Qel::Kep::AutoEqCurves curvesOf(QFuture<Qel::Kep::AutoEqCurves> f)
{
    f.waitForFinished();
    EXPECT_EQ(f.resultCount(), 1);
    return f.resultCount() == 1 ? f.result() : Qel::Kep::AutoEqCurves();
}

TEST(AutoEqCurvesTest, DefaultIsEmptyOnTheStandardGridAndZeroCurvesFillTheGrid)
{
    const Qel::Kep::AutoEqCurves empty;
    EXPECT_TRUE(empty.srcCurve.isEmpty());
    EXPECT_TRUE(empty.modelCurve.isEmpty());
    // 8193 bins at 48 kHz run from 0 to 24 kHz in steps of 24000 / 8192, about 2.93 Hz.
    EXPECT_EQ(empty.samplingMetaData.nSamples(), 8193u);
    EXPECT_EQ(empty.samplingMetaData.sampleRate(), 48000.0);

    const Qel::Kep::AutoEqCurves zeros(Zan::StandardGrid);
    EXPECT_EQ(zeros.srcCurve, QVector<double>(8193, 0.0));
    EXPECT_EQ(zeros.modelCurve, QVector<double>(8193, 0.0));
    EXPECT_TRUE(Qel::Kep::AutoEqCurves(Zan::SamplingMetaData(48000.0, 0)).srcCurve.isEmpty());
}

TEST(LevelsToPressuresTest, DecibelsRe20MicroPascal)
{
    // p = 2e-5 * 10^(L / 20): 94 dB gives 2e-5 * 50119 = 1.0024 Pa, 120 dB gives 2e-5 * 10^6 = 20
    // Pa. 0 dB is the reference pressure, not silence, and negative levels continue below it.
    const std::vector<float> p = Qel::levelsToPressures({94.0, 0.0, -100.0, 120.0});
    EXPECT_NEAR(p[0], 1.0024, 1e-4);
    EXPECT_FLOAT_EQ(p[1], 2e-5f);
    EXPECT_FLOAT_EQ(p[2], 2e-10f);
    EXPECT_FLOAT_EQ(p[3], 20.0f);
}

TEST(ModelCurveFromPositionTest, CurvesOnEveryBinOfTheGrid)
{
    const AudioSystem system = twoByTwo();
    const Zan::Point p{5.0, 0.5, 1.2};
    const Zan::AutoEqConfig config;
    const Qel::Kep::AutoEqCurves curves =
        curvesOf(Qel::threadedComputeModelCurveFromPosition(p, system, Zan::StandardGrid, config));
    ASSERT_EQ(curves.srcCurve.size(), 8193);
    ASSERT_EQ(curves.modelCurve.size(), 8193);
    EXPECT_EQ(curves.samplingMetaData.nSamples(), 8193u);

    const std::vector<float> pressures = Qel::levelsToPressures(system.dBVectorAt(Qel::gridOmegas(Zan::StandardGrid), p));
    // The model curve is formed from the raw single-precision pressures, not from the normalised
    // source curve.
    const std::vector<double> model = config.computeModelCurve(pressures, Zan::StandardGrid, 48000.0);
    const std::vector<double> source = Zan::normalized(pressures, Zan::StandardGrid);
    // Both ends of the grid, 0 and 8192, are among the bins, so a shifted curve shows. Equality is
    // exact: the task has to do the same arithmetic in the same precision.
    for (int i : {0, 1, 300, 4000, 8192}) {
        EXPECT_EQ(curves.modelCurve[i], model[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(curves.srcCurve[i], source[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(ModelCurveFromPositionTest, InconsistentSystemIsLoggedAndEndsWithAnException)
{
    LogCapture log;
    // x = -2 lies behind the radiator's plane x = 0, where its field throws.
    QFuture<Qel::Kep::AutoEqCurves> f = Qel::threadedComputeModelCurveFromPosition(
        {-2.0, 0.0, 0.0}, failingBehind(), Zan::StandardGrid, Zan::AutoEqConfig());
    EXPECT_THROW(f.waitForFinished(), Zan::Exception);
    EXPECT_EQ(f.resultCount(), 0);
    EXPECT_TRUE(log.has(QtCriticalMsg, {"threadedComputeModelCurveFromPosition failed:", "no field behind the radiator"}))
        << log.text().toStdString();
}

TEST(ModelCurveFromSamplesTest, WeightedMeanOfLevels)
{
    const AudioSystem system = twoByTwo();
    const Zan::Point a{5.0, 0.5, 1.2};
    const Zan::Point b{8.0, 3.0, 1.0};
    const Zan::SamplingMetaData grid(48000.0, 1025);
    const Zan::AutoEqConfig config;
    const auto run = [&](const Samples &samples) {
        return curvesOf(Qel::threadedComputeModelCurveFromWeightedSamples(samples, system, grid, config));
    };
    const Qel::Kep::AutoEqCurves single = run({{a, 1.0}});
    ASSERT_EQ(single.modelCurve.size(), 1025);
    EXPECT_EQ(single.samplingMetaData.nSamples(), 1025u);
    // The same point twice at half weight is the point itself.
    const Qel::Kep::AutoEqCurves halves = run({{a, 0.5}, {a, 0.5}});
    // Halving and adding back is exact in binary floating point (0.5 L + 0.5 L = L), so the curves
    // must agree bit for bit.
    EXPECT_EQ(halves.srcCurve, single.srcCurve);
    EXPECT_EQ(halves.modelCurve, single.modelCurve);
    // Order does not matter beyond rounding.
    const Qel::Kep::AutoEqCurves ab = run({{a, 0.25}, {b, 0.75}});
    const Qel::Kep::AutoEqCurves ba = run({{b, 0.75}, {a, 0.25}});
    for (int i = 0; i < ab.srcCurve.size(); ++i)
        EXPECT_NEAR(ab.srcCurve[i], ba.srcCurve[i], 1e-5 * std::abs(ab.srcCurve[i])) << i;
    // No samples: the default record.
    const Qel::Kep::AutoEqCurves none = run({});
    EXPECT_TRUE(none.srcCurve.isEmpty());
    EXPECT_TRUE(none.modelCurve.isEmpty());
    // The passed grid has 1025 bins; 8193 shows that it is not carried into the empty record.
    EXPECT_EQ(none.samplingMetaData.nSamples(), 8193u);
}

TEST(ModelCurveFromSamplesTest, FailedSamplesAreLeftOutWithoutShrinkingTheLevels)
{
    const AudioSystem system = failingBehind();
    const Zan::SamplingMetaData grid(48000.0, 1025);
    const Zan::AutoEqConfig config;
    const Zan::Point good{3.0, 0.0, 0.0};
    const Zan::Point bad{-3.0, 0.0, 0.0};
    const auto run = [&](const Samples &samples) {
        return Qel::threadedComputeModelCurveFromWeightedSamples(samples, system, grid, config);
    };

    LogCapture log;
    const Qel::Kep::AutoEqCurves alone = curvesOf(run({{good, 1.0}}));
    // Half of the weight goes with the two bad samples. An 80 dB level at the good point would
    // drop to 0.5 * 80 = 40 dB if the sum were left as it is; it has to stay at 80 dB, as for that
    // point alone with weight 1.
    const Qel::Kep::AutoEqCurves withFailure = curvesOf(run({{good, 0.5}, {bad, 0.25}, {bad, 0.25}}));
    EXPECT_EQ(withFailure.srcCurve, alone.srcCurve);
    EXPECT_EQ(withFailure.modelCurve, alone.modelCurve);
    // Each failed sample is logged once, although the future as a whole succeeds.
    EXPECT_EQ(log.messages({QtCriticalMsg}).filter(QStringLiteral("threadedComputeModelCurveFromSamples failed:")).size(), 2)
        << log.text().toStdString();

    // With every sample failed there is no level to report, so the future ends with an exception.
    // An empty sample list is different: it yields the default record.
    QFuture<Qel::Kep::AutoEqCurves> allFailed = run({{bad, 0.5}, {bad, 0.5}});
    EXPECT_THROW(allFailed.waitForFinished(), Zan::Exception);
    EXPECT_EQ(allFailed.resultCount(), 0);
}

// The sum must not wait inside the pool for work it queued there: with a single pool thread that
// would wait for ever. Both ways of waiting for the answer: by asking for it (which lets the asking
// thread take a queued task) and by looking whether it is there.
TEST(ModelCurveFromSamplesTest, ASinglePoolThreadIsEnough)
{
    const AudioSystem system = twoByTwo();
    const Zan::SamplingMetaData grid(48000.0, 1025);
    const Zan::AutoEqConfig config;
    Samples samples;
    // 64 different points with x from 5.0 to 11.3; the weights of 1/64 add up to exactly 1.
    for (int i = 0; i < 64; ++i)
        samples.append({Zan::Point{5.0 + 0.1 * i, 0.5, 1.2}, 1.0 / 64});
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // The global pool outlives this test, so its size is restored on every return, including the
    // early one of a failed ASSERT.
    const auto restore = qScopeGuard([pool, threads] { pool->setMaxThreadCount(threads); });

    QFuture<Qel::Kep::AutoEqCurves> looked = Qel::threadedComputeModelCurveFromWeightedSamples(samples, system, grid, config);
    // Polling lends no thread to the pool, so its one thread has to do all the work. The limit of
    // 20 s turns a deadlock into a failure.
    ASSERT_TRUE(waitFor([&] { return looked.isFinished(); }, 20000));
    ASSERT_EQ(looked.resultCount(), 1);
    const Qel::Kep::AutoEqCurves asked = curvesOf(Qel::threadedComputeModelCurveFromWeightedSamples(samples, system, grid, config));
    ASSERT_EQ(asked.srcCurve.size(), 1025);
    for (int i : {10, 200, 1000})
        EXPECT_NEAR(asked.srcCurve[i], looked.result().srcCurve[i], 1e-9 * std::abs(asked.srcCurve[i])) << i;
}

TEST(ModelCurveFromSamplesTest, WeightsAreNotNormalised)
{
    // A weight of 2 doubles every level in dB before the conversion to pressure.
    const AudioSystem system = twoByTwo();
    const Zan::SamplingMetaData grid(48000.0, 1025);
    const Zan::Point a{5.0, 0.5, 1.2};
    Zan::AutoEqConfig config;
    const auto curves = curvesOf(Qel::threadedComputeModelCurveFromWeightedSamples({{a, 2.0}}, system, grid, config));
    // A bin at 60 dB becomes 120 dB, which is 20 Pa instead of 0.02 Pa. Were the weights divided
    // by their sum, the 2 would have no effect and the undoubled curve would come out.
    std::vector<double> doubled = system.dBVectorAt(Qel::gridOmegas(grid), a);
    for (double &l : doubled)
        l *= 2.0;
    const std::vector<double> expected = Zan::normalized(Qel::levelsToPressures(doubled), grid);
    for (int i : {10, 200, 1000})
        EXPECT_NEAR(curves.srcCurve[i], expected[static_cast<std::size_t>(i)], 1e-6 * std::abs(expected[static_cast<std::size_t>(i)])) << i;
}

} // namespace
