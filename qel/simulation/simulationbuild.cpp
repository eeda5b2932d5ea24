// The scenario's acoustic system: speakers, DSPs and the virtual matrix gathered on the GUI thread, the
// routing builder run once the last speaker's radiators are in.

#include "qel/simulation/simulation.h"
#include "qel/simulation/simulation_p.h"

#include "qel/logging.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/simulation/scenariodsps.h"
#include "qel/simulation/simulationerror.h"
#include "qel/simulation/speakerassembly.h"
#include "qel/store/abstractpersistentobject.h"
#include "qel/store/scenariodbmanager.h"

#include "zan/acoustics/headroomcache.h"
#include "zan/futures/futurehelpers.h"
#include "zan/futures/observable.h"

#include <QPointer>
#include <QtConcurrent>

namespace Qel {

namespace {

using Speaker = Zan::AudioSystem::Speaker;
using Builder = AudioSystemRoutingBuilder;
using BuildFuture = AsyncFuture::Private::DeferredFuture<Simulation::ExtendedSystem>;

// What the completion step needs, copied at the start of the build.
struct BuildState
{
    Builder::DspTable dsps;
    Builder::VmDSP vmDsp;
    QVector<QPointer<QObject>> guards;
    QVector<QPair<const LoudspeakerSystemObject *, QFuture<Speaker>>> speakers;
    bool fullBuild = true;
    Builder::SubsystemGainInfo gains;
    // The DSPs' stages, sampled on the pool while the GUI thread waits for the speakers and wires.
    std::shared_ptr<Zan::HeadroomCache> sampledAhead;
    QFuture<void> sampledAheadDone;
};

QPointer<QObject> guard(const QObject *object)
{
    return QPointer<QObject>(const_cast<QObject *>(object));
}

// Released rows are deleted later: they count as gone from their release on.
bool isGone(const QPointer<QObject> &object)
{
    const auto *row = qobject_cast<const AbstractPersistentObject *>(object.data());
    return !object || (row && row->isRemoved());
}

// Runs body, which completes the build's future; what it throws ends there instead: a QException as
// itself, any other standard error as a SimulationError.
template <typename Body>
void failingInto(BuildFuture &out, const Body &body)
{
    try {
        body();
    } catch (const QException &e) {
        out.reportException(e);
    } catch (const std::exception &e) {
        out.reportException(SimulationError(QString::fromUtf8(e.what())));
    } catch (...) {
        out.reportException(QUnhandledException());
    }
}

} // namespace

QFuture<Simulation::ExtendedSystem> Simulation::buildSimSystemFromModel() const
{
    qCDebug(lcSimulation) << "Building AudioSystem...";
    const DevicesModel *devices = d->dbManager ? d->dbManager->part<DevicesModel>() : nullptr;
    return internalBuildSimSystem(devices ? devices->speakerSystems() : QVector<LoudspeakerSystemObject *>(), true,
                                  Builder::SubsystemGainInfo());
}

QFuture<Simulation::ExtendedSystem> Simulation::internalBuildSimSystem(const QVector<LoudspeakerSystemObject *> &systems,
                                                                       bool fullBuild,
                                                                       const Builder::SubsystemGainInfo &gains) const
{
    const DevicesModel *devices = d->dbManager ? d->dbManager->part<DevicesModel>() : nullptr;
    if (!devices)
        return SimulationDetail::finishedWith(ExtendedSystem());
    auto state = std::make_shared<BuildState>();
    state->fullBuild = fullBuild;
    state->gains = gains;
    auto all = AsyncFuture::combineFutures(AsyncFuture::CombineMode::FailFast);
    bool waiting = false;
    for (LoudspeakerSystemObject *system : systems) {
        if (system->isEffMute())
            continue;
        const QFuture<Speaker> speaker = buildSpeakerFromComponents(QPointer<LoudspeakerSystemObject>(system));
        state->speakers.append({system, speaker});
        // A speaker assembled at once needs no watcher of its own.
        if (!speaker.isFinished()) {
            all->addFuture(speaker);
            waiting = true;
        }
    }
    // With every speaker assembled, the completion step still waits for a turn of the event loop.
    if (!waiting && !state->speakers.isEmpty())
        all->addFuture(state->speakers.first().second);
    state->dsps = buildDspsForAmplifiers(devices->amplifiers(), fullBuild);
    const Builder::DspTable amp2s = buildDspsForAmp2s(devices->amplifier2s(), devices->speakerLib(), fullBuild);
    for (auto it = amp2s.constBegin(); it != amp2s.constEnd(); ++it)
        state->dsps.insert(it.key(), it.value());
    if (fullBuild) {
        state->vmDsp = buildVirtualMatrixDsp(devices->virtualMatrix());
        if (state->vmDsp.dsp)
            state->dsps.insert(devices->virtualMatrix(), {*state->vmDsp.dsp, nullptr});
    }
    for (const BeamLoudspeakerSystemObject *beam : devices->beamArrays()) {
        if (std::optional<Zan::AudioSystem::DSP> dsp = buildDspForBeamSystem(beam, fullBuild))
            state->dsps.insert(beam, {*dsp, nullptr});
    }
    if (fullBuild && d->inputSignal && !state->speakers.isEmpty()) {
        // The levels will need every stage (without speakers there are none to find): the pool samples
        // them now, from copies that share the filters (read only, by no scenario object) and keep them
        // alive should the build end first.
        std::vector<Zan::AudioSystem::DSP> stages;
        for (auto it = state->dsps.constBegin(); it != state->dsps.constEnd(); ++it)
            stages.push_back(it.value().first);
        state->sampledAhead = std::make_shared<Zan::HeadroomCache>();
        state->sampledAheadDone = QtConcurrent::run([stages = std::move(stages), cache = state->sampledAhead] {
            Zan::AudioSystem::sampleStagesAhead(stages, *cache);
        });
    }
    for (const auto &speaker : state->speakers)
        state->guards.append(guard(speaker.first));
    for (auto it = state->dsps.constBegin(); it != state->dsps.constEnd(); ++it)
        state->guards.append(guard(it.key()));

    const ScenarioDbManager *manager = d->dbManager;
    const Private *d = this->d.get();
    // The build's own future: the pool reports the built system into it, so the system is not handed
    // from future to future (a copy and a turn of the event loop each) on its way to the simulation.
    // Once nothing can complete it any more (its step dropped), it ends cancelled.
    auto out = AsyncFuture::makeDeferredFuture<ExtendedSystem>();
    const auto complete = [state, manager, d](const QSharedPointer<BuildFuture> &out) {
        if (out->future().isCanceled())
            return; // superseded before its step ran
        for (const QPointer<QObject> &object : state->guards) {
            if (isGone(object)) {
                // Not a finished build: the deletion's own rebuild follows.
                qCDebug(lcSimulation) << "A system or device went while the build ran: cancelled";
                out->cancel();
                return;
            }
        }
        failingInto(*out, [&] {
            Builder::SpeakerTable speakers;
            for (const auto &speaker : state->speakers)
                speakers.insert(speaker.first, speaker.second.result());
            // What the build made for the wiring goes with the builder, and is freed with it on the pool
            // rather than on the GUI thread once the system is in.
            Builder::DspTable dsps = std::move(state->dsps);
            Builder::VmDSP vmDsp = std::move(state->vmDsp);
            auto builder = std::make_shared<Builder>(manager, std::move(speakers), std::move(dsps), std::move(vmDsp));
            builder->wire(state->fullBuild ? d->inputSignal : nullptr);
            builder->takeStagesSampledAhead(std::move(state->sampledAhead), state->sampledAheadDone);
            if (!builder->hasLevelWork()) {
                out->complete(builder->finish(state->gains));
                return;
            }
            // The levels read no scenario object: found on the pool, off the GUI thread. The speakers'
            // futures and the guards, done with, go there too (the speakers are all in: none is left
            // to cancel).
            QtConcurrent::run([builder = std::move(builder), out, gains = state->gains,
                               done = std::make_pair(std::move(state->speakers), std::move(state->guards))] {
                failingInto(*out, [&] { out->complete(builder->finish(gains)); });
            });
        });
    };
    const QFuture<ExtendedSystem> result = out->future();
    if (state->speakers.isEmpty()) {
        complete(out);
        return result;
    }
    // The simulation is the context: once it is gone the step never runs and the build ends cancelled.
    AsyncFuture::observeFuture(all->future(), const_cast<Simulation *>(this),
                               [complete, out = std::move(out)] { complete(out); });
    // A superseded build lets its speakers go.
    AsyncFuture::observe(result).attach([] {},
                                        [state] {
                                            for (auto &speaker : state->speakers)
                                                speaker.second.cancel();
                                        });
    return result;
}

} // namespace Qel
