/*
 * Drives BeamsteeringAlgoMom through its states: NotReady until array and areas form a problem,
 * then Ready, Optimizing, Firizing and Optimized. runOptimizer returns at once and its outcome
 * arrives later as a finished, cancelled or failed signal, so the tests attach their spies first
 * and then wait for a signal count. prepare sets up a small problem that runs quickly. The
 * reference array gives 5 beam filters from the optimizer and 7 FIRs from the conversion.
 */
#include "codedarray.h"

#include "qel/beam/beamerror.h"
#include "qel/beam/beamsteeringalgomom.h"
#include "qel/beam/channelfilterstack.h"
#include "support/logcapture.h"
#include "support/waitfor.h"
#include "zan/filters/beamsteeringmultibeamfilter.h"
#include "zan/filters/beamsteeringpatchedmodulationfilter.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include <cmath>
#include <iostream>

using Qel::BeamsteeringAlgoMom;
using namespace Qel::Mom;
using BeamTest::Kind;

namespace {

constexpr double Pi = 3.141592653589793;

// Keeps runs short: a population of 16 instead of the default 300. The node count is left to the
// test, as more nodes make a longer run.
OptimizerParams quickParams(int nodes)
{
    OptimizerParams p;
    p.goPopulation = 16;
    p.sampleSpacing = 0.5;
    p.nFreqNodes = nodes;
    return p;
}

// A driver with the coded array, the reference areas and quick settings.
void prepare(BeamsteeringAlgoMom &mom, int nodes, std::unique_ptr<Qel::BeamsteeringArray> array = BeamTest::referenceArray())
{
    // The driver takes over the array. The default argument is evaluated at each call, so no two
    // drivers share one.
    mom.setBeamsteeringArray(std::move(array));
    mom.setOptimizerParams(quickParams(nodes));
    mom.setAreas(BeamTest::referenceSoundAreas(), BeamTest::referenceSilentAreas());
}

} // namespace

TEST(BeamsteeringAlgoMomTest, StateFollowsTheProblem)
{
    BeamsteeringAlgoMom mom;
    QSignalSpy changed(&mom, &BeamsteeringAlgoMom::stateChanged);
    EXPECT_EQ(mom.state(), BeamsteeringAlgoMom::NotReady);
    EXPECT_EQ(mom.progress(), 1.0);
    // Without a problem there are no taps at all. Once the driver is ready but has not run,
    // line-ups of 512 zeros are returned instead, as checked below.
    EXPECT_TRUE(mom.firCoeffsForElement(0).empty());

    mom.setBeamsteeringArray(BeamTest::referenceArray());
    EXPECT_EQ(mom.state(), BeamsteeringAlgoMom::NotReady);
    EXPECT_EQ(changed.count(), 0);
    // Sound areas are enough to be ready; silent areas are optional.
    mom.setAreas(BeamTest::referenceSoundAreas(), {});
    EXPECT_EQ(mom.state(), BeamsteeringAlgoMom::Ready);
    EXPECT_EQ(changed.count(), 1);
    mom.setAreas(BeamTest::referenceSoundAreas(), BeamTest::referenceSilentAreas());
    EXPECT_EQ(changed.count(), 1) << "no signal for an unchanged state";
    EXPECT_EQ(mom.firCoeffsForElement(0), std::vector<double>(512, 0.0));

    // Steered channels that do not span a height leave nothing to optimise.
    mom.setBeamsteeringArray(BeamTest::buildArray({Kind::Beam, Kind::Beam}, [](int) { return 0.0; }, 0.0));
    EXPECT_EQ(mom.state(), BeamsteeringAlgoMom::NotReady);
    // A null array is refused with an exception and doesn't serve to clear the driver.
    EXPECT_THROW(mom.setBeamsteeringArray(nullptr), Zan::Exception);
}

TEST(BeamsteeringAlgoMomTest, RunOptimisesThenConvertsToFirs)
{
    LogCapture log;
    BeamsteeringAlgoMom mom;
    prepare(mom, 3);
    std::vector<int> states;
    // Reads the state inside the signal, so short-lived states are recorded that polling could
    // miss.
    QObject::connect(&mom, &BeamsteeringAlgoMom::stateChanged, [&] { states.push_back(mom.state()); });
    QSignalSpy finished(&mom, &BeamsteeringAlgoMom::computationFinished);

    mom.runOptimizer();
    // Checked before any waiting: the state changes within the call, while the result comes later.
    EXPECT_EQ(mom.state(), BeamsteeringAlgoMom::Optimizing);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }, 60000)) << log.text().toStdString();
    // The conversion starts by itself after the optimizer. The full sequence also rules out a
    // return to Ready in between or a state signalled twice.
    EXPECT_EQ(states, (std::vector<int>{BeamsteeringAlgoMom::Optimizing, BeamsteeringAlgoMom::Firizing,
                                        BeamsteeringAlgoMom::Optimized}));
    EXPECT_NEAR(mom.progress(), 1.0, 1e-12);
    EXPECT_EQ(mom.optimizerResult().beamFilters.size(), 5u);
    EXPECT_EQ(mom.optimizerResult().scores.size(), 4u);
    ASSERT_EQ(mom.firResult().first.size(), 7u);

    const std::vector<double> taps = mom.firCoeffsForElement(0);
    ASSERT_EQ(taps.size(), 512u);
    // Looks for the tap with the largest magnitude; an all-zero FIR is what the driver returns
    // when it has no result.
    EXPECT_GT(std::abs(*std::max_element(taps.begin(), taps.end(), [](double a, double b) { return std::abs(a) < std::abs(b); })), 0.0);
    // Valid elements are 0 to 6. Indexes on either side give silence, not an exception.
    for (int element : {-1, 7})
        EXPECT_EQ(mom.firCoeffsForElement(element), std::vector<double>(512, 0.0)) << element;
    // The second half of the result is callable with a frequency and returns the rating of the
    // finished FIRs there.
    EXPECT_TRUE(std::isfinite(mom.firResult().second(1000.0).total));

    for (const char *line : {"MOM Run optimizer...", "MOM optimization finished. Triggering FIRization...", "MOM FIRization finished"})
        EXPECT_TRUE(log.has(QtDebugMsg, {line})) << line;
    EXPECT_TRUE(log.has(QtDebugMsg, {"I've just got", "7", "filters"}));

    // Taking the areas away also withdraws the taps, although a conversion had finished.
    mom.setAreas({}, {});
    EXPECT_EQ(mom.state(), BeamsteeringAlgoMom::NotReady);
    EXPECT_TRUE(mom.firCoeffsForElement(0).empty());
}

TEST(BeamsteeringAlgoMomTest, CancelStopsTheOptimiserBeforeItsNextFrequency)
{
    LogCapture log;
    BeamsteeringAlgoMom mom;
    // 15 nodes instead of 3, so that the run is still busy when the cancel comes.
    prepare(mom, 15);
    QSignalSpy cancelled(&mom, &BeamsteeringAlgoMom::computationCancelled);
    QSignalSpy finished(&mom, &BeamsteeringAlgoMom::computationFinished);
    mom.runOptimizer();
    // Waits until some work is done, so the cancel hits a running optimizer and not one about to
    // start.
    ASSERT_TRUE(waitFor([&] { return mom.progress() >= 0.3; }, 60000));
    QElapsedTimer latency;
    latency.start();
    mom.cancel();
    // cancel() only asks for the stop; the signal tells when the task has really ended.
    ASSERT_TRUE(waitFor([&] { return cancelled.count() == 1; }, 60000));
    std::cout << "driver cancel latency: " << latency.elapsed() << " ms\n";
    EXPECT_LT(mom.progress(), 0.999);
    EXPECT_TRUE(log.has(QtDebugMsg, {"MOM cancelled"}));
    EXPECT_TRUE(log.has(QtDebugMsg, {"MOM optimization cancelled"}));
    // No partial result is handed out, and the state falls back to Ready because the problem
    // itself is still valid.
    EXPECT_TRUE(mom.optimizerResult().beamFilters.empty());
    EXPECT_EQ(mom.state(), BeamsteeringAlgoMom::Ready);
    // Lets the event loop run on, so that a finished signal still under way would be counted
    // below.
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(log.has(QtDebugMsg, {"MOM FIRization finished"}));
}

// New interpolation settings reach the existing beam filters as new filters; a FIR conversion still
// running on the old ones is reported as cancelled and sees no change under it.
TEST(BeamsteeringAlgoMomTest, NewSettingsDuringFirConversion)
{
    BeamsteeringAlgoMom mom;
    prepare(mom, 3);
    QSignalSpy cancelled(&mom, &BeamsteeringAlgoMom::computationCancelled);
    QSignalSpy finished(&mom, &BeamsteeringAlgoMom::computationFinished);
    std::vector<std::shared_ptr<Zan::BeamsteeringMultiBeamFilter>> given;
    QObject::connect(&mom, &BeamsteeringAlgoMom::stateChanged, [&] {
        // Acts on the first change to Firizing only. Setting parameters inside the slot can signal
        // again, and the non-empty list then ends the call.
        if (mom.state() != BeamsteeringAlgoMom::Firizing || !given.empty())
            return;
        // Must be copied before the new settings are applied. The copied pointers keep the old
        // filters alive for the comparison below.
        given = mom.optimizerResult().beamFilters;
        OptimizerParams p = mom.params();
        p.itpStrategy = 2;
        p.tightenUlf = true;
        mom.setOptimizerParams(p);
    });
    mom.runOptimizer();
    // Only the conversion is cancelled. The optimizer's result survives, so the state ends at
    // Optimized and not at Ready.
    ASSERT_TRUE(waitFor([&] { return cancelled.count() == 1; }, 60000));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(mom.firResult().first.empty());
    EXPECT_EQ(mom.state(), BeamsteeringAlgoMom::Optimized);

    ASSERT_EQ(given.size(), 5u);
    const auto &now = mom.optimizerResult().beamFilters;
    ASSERT_EQ(now.size(), 5u);
    for (std::size_t c = 0; c < now.size(); ++c) {
        // The driver must swap in new objects, because the running conversion still reads the old
        // ones.
        ASSERT_NE(now[c], given[c]);
        const auto oldBeam = given[c]->patchedModulationFilter(0);
        const auto newBeam = now[c]->patchedModulationFilter(0);
        // The old filters keep their settings, which shows that they were not changed in place.
        // Strategy 2 appears on the new ones as Linear.
        EXPECT_EQ(oldBeam->itpStrategy(), Zan::Interpolation::MonotoneCubic);
        EXPECT_FALSE(oldBeam->tightenUlf());
        EXPECT_EQ(newBeam->itpStrategy(), Zan::Interpolation::Linear);
        EXPECT_TRUE(newBeam->tightenUlf());
        EXPECT_EQ(newBeam->nNodes(), oldBeam->nNodes() + 1);
        for (double hz : {100.0, 1000.0, 20000.0}) {
            const std::complex<double> a = given[c]->valueAt(2 * Pi * hz), b = now[c]->valueAt(2 * Pi * hz);
            // The new interpolation must not alter the response at these frequencies. The bound is
            // relative for magnitudes above 1 and absolute below.
            EXPECT_NEAR(std::abs(a - b), 0.0, 1e-12 * std::max(1.0, std::abs(a))) << c << " " << hz;
        }
    }

    // The FIR conversion alone then runs on the new filters.
    mom.runFirComputation();
    EXPECT_EQ(mom.state(), BeamsteeringAlgoMom::Firizing);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }, 60000));
    EXPECT_EQ(mom.firResult().first.size(), 7u);
}

// A task that fails is reported on the GUI thread, not rethrown there.
TEST(BeamsteeringAlgoMomTest, FailedTaskIsReported)
{
    LogCapture log;
    BeamsteeringAlgoMom mom;
    // Both beam elements sit at 0, so they span no height. The driver stays NotReady, yet
    // runOptimizer still starts and the task itself fails.
    prepare(mom, 3, BeamTest::buildArray({Kind::Beam, Kind::Beam}, [](int) { return 0.0; }, 0.0));
    QSignalSpy failed(&mom, &BeamsteeringAlgoMom::computationFailed);
    QSignalSpy cancelled(&mom, &BeamsteeringAlgoMom::computationCancelled);
    mom.runOptimizer();
    ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }, 60000));
    // The signal's first argument carries the text of the error.
    EXPECT_TRUE(failed.first().first().toString().contains("span a height"));
    EXPECT_TRUE(log.has(QtWarningMsg, {"MOM optimization failed"}));
    // A failure is not reported as a cancellation too, so a listener gets one outcome per run.
    EXPECT_EQ(cancelled.count(), 0);
    EXPECT_EQ(mom.state(), BeamsteeringAlgoMom::NotReady);
}
