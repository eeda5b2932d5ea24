// The beam-steering array of one scenario system, and a simple auto-EQ along a line in front of it.

#include "qel/simulation/simulation.h"

#include "qel/beam/beamsteeringarray.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/simulation/modelcurvetasks.h"
#include "qel/simulation/scenariodsps.h"
#include "qel/simulation/simulationerror.h"
#include "qel/simulation/speakerassembly.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariofieldkeys.h"

#include "zan/common/linesegment.h"
#include "zan/filters/autoeqconfig.h"
#include "zan/futures/futurefunctor.h"
#include "zan/futures/futurehelpers.h"

#include <QPointer>

#include <cmath>

namespace Qel {

namespace {

using ArrayPtr = std::shared_ptr<BeamsteeringArray>;

// Stands for "no array": callers get a valid pointer to a model with an empty system, DSP and
// filter list, so they need not test for null.
ArrayPtr emptyArray()
{
    return std::make_shared<BeamsteeringArray>(Zan::AudioSystem(), Zan::AudioSystem::DSP({}, {}, {}),
                                               std::vector<Mom::CfsPtrPlus>());
}

bool isFinite(const Zan::Point &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

// The DSP is taken at the time of the call, while the air values and the flat-out filters are read
// in the continuation, once the speaker is built. An edit made in between therefore shows in the
// latter only.
QFuture<std::shared_ptr<BeamsteeringArray>> Simulation::buildBeamsteeringArray(const BeamLoudspeakerSystemObject *system,
                                                                               const Scenario *scenario, bool fullBuild)
{
    if (!system)
        return AsyncFuture::makeReadyFuture(emptyArray());
    // The const is cast away because the speaker builder takes a guarded pointer to a non-const
    // system.
    QPointer<BeamLoudspeakerSystemObject> guardedSystem(const_cast<BeamLoudspeakerSystemObject *>(system));
    // The scenario may go while the radiators load: guarded too, a gone one gives the empty array.
    QPointer<const Scenario> guardedScenario(scenario);
    const QFuture<Zan::AudioSystem::Speaker> speaker =
        buildSpeakerFromComponents(QPointer<LoudspeakerSystemObject>(guardedSystem.data()));
    const std::optional<Zan::AudioSystem::DSP> dsp = buildDspForBeamSystem(system, fullBuild);
    // Without a DSP the answer is the empty array at once, without waiting for the speaker already
    // requested.
    if (!dsp)
        return AsyncFuture::makeReadyFuture(emptyArray());
    const Zan::FutureFunctor<ArrayPtr, Zan::AudioSystem::Speaker> chain(
        [guardedSystem, dsp = *dsp, guardedScenario](Zan::AudioSystem::Speaker &&built) {
            // A system removed from the scenario counts as gone even while its object still lives.
            // This test has to precede the reads below, which dereference both pointers.
            if (!guardedSystem || guardedSystem->isRemoved() || !guardedScenario)
                return AsyncFuture::makeReadyFuture(emptyArray());
            const Zan::AudioSystem acoustic = AudioSystemRoutingBuilder::buildSingleBeamArraySystem(
                guardedSystem.data(), built, dsp, guardedScenario->get(ScenarioField::Temperature),
                guardedScenario->get(ScenarioField::Humidity),
                guardedScenario->get(ScenarioField::AirAbsorption));
            return AsyncFuture::makeReadyFuture(
                std::make_shared<BeamsteeringArray>(acoustic, dsp, guardedSystem->buildFlatOutFilters()));
        });
    return chain(speaker);
}

QVector<QPair<Zan::Point, double>> Simulation::samplesAlongLine(const Zan::LineSegment &line)
{
    // A NaN or infinite coordinate would carry into the length, and lround has no defined result
    // for it.
    if (!isFinite(line.start) || !isFinite(line.end))
        throw SimulationError(QStringLiteral("The sampling line of the array is not finite"));
    const Zan::Point step = line.end - line.start;
    const double length = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
    // Two points a metre: a 3 m line gives n = 6, with samples at 0, 0.5, up to 2.5 m, each
    // weighing 1/6.
    long n = std::lround(2.0 * length);
    // Short lines still get two samples: 0.4 m rounds to 1 and becomes 2, at 0 and 0.2 m. A line
    // of zero length gives its start twice, at weight 0.5 each, so n is never zero in the
    // divisions below.
    if (n < 3)
        n = 2;
    QVector<QPair<Zan::Point, double>> samples;
    for (long i = 0; i < n; ++i) {
        const double f = double(i) / double(n);
        samples.append({Zan::Point{line.start.x + f * step.x, line.start.y + f * step.y, line.start.z + f * step.z},
                        1.0 / double(n)});
    }
    return samples;
}

QFuture<Kep::AutoEqCurves> Simulation::computeAutoEqSimpleForBsa(const BeamsteeringArray *array,
                                                                 const Zan::AutoEqConfig &config,
                                                                 const Zan::LineSegment &line)
{
    Q_ASSERT(array);
    // The samples are computed here in the caller's thread, so the error for a line that is not
    // finite is thrown straight to the caller and not through the future.
    return threadedComputeModelCurveFromWeightedSamples(samplesAlongLine(line), array->audioSystem(), Zan::StandardGrid,
                                                        config);
}

} // namespace Qel
