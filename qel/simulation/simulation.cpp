#include "qel/simulation/simulation.h"
#include "qel/simulation/simulation_p.h"

#include "qel/logging.h"
#include "qel/simulation/bandcaches.h"
#include "qel/simulation/fieldtasks.h"
#include "qel/simulation/frequencysetdebug.h"
#include "qel/simulation/simulationerror.h"
#include "qel/simulation/singleshotrebuildtimer.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/simulation/widenedpoint.h"
#include "qel/store/audiochangeinfo.h"
#include "qel/store/makedelay.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenariosignalfilter.h"

#include "zan/common/vector3d.h"
#include "zan/futures/futurehelpers.h"
#include "zan/futures/observable.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

#include <cmath>
#include <utility>

namespace Qel {

namespace {

constexpr double NepersPerDb = 0.1151292546497023; // ln 10 / 20

// Read on pool threads once the request's future has been stored (before its continuation runs).
StaleCheck staleCheck(std::shared_ptr<QFuture<QVector<QPointF>>> request)
{
    return [request = std::move(request)] { return request->isCanceled(); };
}

} // namespace

Simulation::Simulation(ScenarioDbManager *dbManager, QObject *parent)
    : AudioSystemStatus(parent)
    , d(std::make_unique<Private>())
{
    d->dbManager = dbManager;
    d->rebuildWatcher = new QFutureWatcher<ExtendedSystem>(this);
    setRebuildTimer(new SingleShotRebuildTimer(5));
    connect(d->rebuildWatcher, &QFutureWatcherBase::finished, this, &Simulation::onAudioSystemFinished);
    if (dbManager) {
        dbManager->addPart(this);
        if (ScenarioSignalFilter *filter = dbManager->part<ScenarioSignalFilter>()) {
            connect(filter, &ScenarioSignalFilter::audioRelevantChange, this, [this](const AudioChangeInfo &info) {
                // 17.120's flag: the excitation spectrum or the system input voltage changed. No build
                // reads the voltage, so only another spectrum rebuilds.
                if (info.inputSignalOnly)
                    updateInputSignal();
                else if (info.speaker)
                    triggerRebuildAfterBuildUnderWay();
                else
                    triggerRebuildAudioSystem();
            });
        } else {
            qCDebug(lcSimulation) << "No scenario signal filter: the simulation follows no scenario changes";
        }
        connect(dbManager, &ScenarioDbManager::transitionFinished, this, &Simulation::onTransitionFinished);
    }
    updateInputSignal();
}

Simulation::~Simulation()
{
    // Chains still waiting for their continuation would run it on a dead object: end them all.
    for (QFuture<void> &request : d->requests)
        request.cancel();
    if (d->chain)
        d->chain->cancel();
    d->build.cancel();
}

void Simulation::setSystemBuilder(SystemBuilder builder)
{
    d->builder = std::move(builder);
}

void Simulation::setRebuildTimer(RebuildTimer *timer)
{
    delete d->rebuildTimer;
    d->rebuildTimer = timer;
    timer->setParent(this);
    connect(timer, &RebuildTimer::fired, this, &Simulation::onRebuildTimerFired);
}

QFuture<Zan::AudioSystem> Simulation::getAudioSystem() const
{
    if (d->awaitingAdoption || d->rebuildWatcher->isRunning())
        return SimulationDetail::finishedCancelled<Zan::AudioSystem>();
    return SimulationDetail::finishedWith(d->extendedSystem().system);
}

bool Simulation::isActive() const
{
    return d->active;
}

void Simulation::setActive(bool active)
{
    if (active == d->active)
        return;
    d->active = active;
    triggerRebuildAudioSystem();
    emit inputSignalChanged();
}

const Zan::LogFrequencySet &Simulation::freqBand() const
{
    return d->freqBand;
}

void Simulation::setFreqBand(Zan::LogFrequencySet band)
{
    qCDebug(lcSimulation) << "Setting" << band;
    d->freqBand = std::move(band);
    ++d->freqBandSerial;
    emit frequencyBandChanged();
}

void Simulation::triggerRebuildAfterBuildUnderWay()
{
    if (d->active && !d->chain && d->awaitingAdoption && !(d->dbManager && d->dbManager->isInTransition())) {
        d->rebuildAfterBuild = true;
        return;
    }
    // The edits of one step of a drag (x and y, say) come in one handler: the build waits for the end of
    // that handler, not for a quiet time the drag's next step would only prolong.
    startRebuild(RebuildStart::NextTurn);
}

void Simulation::triggerRebuildAudioSystem()
{
    startRebuild(RebuildStart::AfterQuietTime);
}

void Simulation::startRebuild(RebuildStart when)
{
    d->rebuildAfterBuild = false;
    if (d->chain)
        d->chain->cancel();
    d->chain.reset();
    d->build.cancel();
    // Superseded: the old build and system are freed here, not when the next build starts.
    d->build = QFuture<ExtendedSystem>();
    d->adopted = QFuture<ExtendedSystem>();
    d->adoptedSystem = &SimulationDetail::noSystem();
    ++d->systemSerial;
    d->fieldCache.reset();
    d->nominalDelayCache.clear();
    d->awaitingAdoption = false;
    if (!d->active)
        return;
    if (d->dbManager && d->dbManager->isInTransition()) {
        d->rebuildDeferred = true;
        return;
    }
    d->rebuildDeferred = false;
    d->chain = AsyncFuture::makeDeferredFuture<ExtendedSystem>();
    d->chainFired = false;
    d->awaitingAdoption = true;
    d->rebuildWatcher->setFuture(d->chain->future());
    const quint64 start = ++d->rebuildStarts;
    if (when == RebuildStart::AfterQuietTime) {
        d->rebuildTimer->restart();
        return;
    }
    // Only for this very chain: a later trigger that waits for the quiet time keeps waiting.
    QMetaObject::invokeMethod(
        this,
        [this, start] {
            if (start == d->rebuildStarts)
                onRebuildTimerFired();
        },
        Qt::QueuedConnection);
}

void Simulation::onRebuildTimerFired()
{
    if (!d->chain || d->chainFired)
        return;
    d->chainFired = true;
    try {
        d->build = d->builder();
    } catch (const QException &e) {
        d->chain->reportException(e);
        return;
    } catch (const std::exception &e) {
        d->chain->reportException(SimulationError(QString::fromUtf8(e.what())));
        return;
    }
    // The watcher follows the build itself from now on: followed through the chain, the built system
    // would be copied into it and reach the watcher a turn of the event loop later. Nothing watches the
    // chain any more; let go, it ends cancelled.
    d->rebuildWatcher->setFuture(d->build);
    d->chain.reset();
}

void Simulation::onAudioSystemFinished()
{
    const QFuture<ExtendedSystem> f = d->rebuildWatcher->future();
    d->awaitingAdoption = false;
    const bool again = std::exchange(d->rebuildAfterBuild, false);
    if (f.isCanceled() || f.resultCount() == 0) {
        qCDebug(lcSimulation) << "Audio system is cancelled... toss it!";
        if (again)
            startRebuild(RebuildStart::NextTurn);
        return;
    }
    d->adopted = f;
    d->adoptedSystem = &*d->adopted.constBegin();
    ++d->systemSerial;
    d->fieldCache.reset();
    d->chain.reset();
    emit audioSystemChanged();
    // Those who asked on the news have their requests under way over this system; the edits that ask
    // for the next one are all in.
    if (again)
        startRebuild(RebuildStart::NextTurn);
}

void Simulation::onTransitionFinished()
{
    if (d->rebuildDeferred)
        triggerRebuildAudioSystem();
}

void Simulation::updateInputSignal()
{
    const Scenario *scenario = d->dbManager ? d->dbManager->scenario() : nullptr;
    const Zan::ExcitationSpectrum *spectrum = scenario ? scenario->excitationSpectrum() : nullptr;
    if (spectrum == d->inputSignal)
        return;
    d->inputSignal = spectrum;
    triggerRebuildAudioSystem();
    emit inputSignalChanged();
}

bool Simulation::isReady() const
{
    return d->active && !(d->dbManager && d->dbManager->isInTransition()) && !d->awaitingAdoption
           && !d->rebuildWatcher->isRunning();
}

bool Simulation::isConflictCausedByLss(const LoudspeakerSystemObject *system) const
{
    return d->extendedSystem().conflictingSystems.contains(system);
}

std::optional<AudioSystemRoutingBuilder::HeadroomInfo> Simulation::headroomForLss(const LoudspeakerSystemObject *system) const
{
    const auto found = d->extendedSystem().headrooms.constFind(system);
    if (found == d->extendedSystem().headrooms.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<double> Simulation::analogInputVoltage(int subsystem) const
{
    const auto &levels = d->extendedSystem().analogInputLevels;
    if (subsystem < 0 || subsystem >= levels.size() || !levels[subsystem])
        return std::nullopt;
    return std::exp(*levels[subsystem] * NepersPerDb);
}

std::optional<double> Simulation::digitalInput_dBFS(int subsystem) const
{
    const auto &levels = d->extendedSystem().digitalInputLevels;
    if (subsystem < 0 || subsystem >= levels.size())
        return std::nullopt;
    return levels[subsystem];
}

std::shared_ptr<const BandFieldCache> Simulation::fieldCacheFor(quint64 systemSerial, const Zan::AudioSystem &system) const
{
    if (d->fieldCache && d->fieldCacheSystemSerial == systemSerial && d->fieldCacheBandSerial == d->freqBandSerial)
        return d->fieldCache;
    auto cache = std::make_shared<const BandFieldCache>(system, d->freqBand);
    // A request over a system since replaced keeps its cache to itself.
    if (systemSerial == d->systemSerial) {
        d->fieldCache = cache;
        d->fieldCacheSystemSerial = systemSerial;
        d->fieldCacheBandSerial = d->freqBandSerial;
    }
    return cache;
}

void Simulation::keepRequest(const QFuture<void> &request) const
{
    d->requests.erase(std::remove_if(d->requests.begin(), d->requests.end(),
                                     [](const QFuture<void> &f) { return f.isFinished(); }),
                      d->requests.end());
    d->requests.append(request);
}

template <typename Result, typename Body>
QFuture<Result> Simulation::chainOnAudioSystem(Body body) const
{
    return chainAfter<Result>(getAudioSystem(), std::move(body));
}

QFuture<double> Simulation::computeFieldForSelectedBand(const QVector<QVector3D> &points) const
{
    if (!d->active) {
        const std::function<double(const QVector3D &)> zero = [](const QVector3D &) { return 0.0; };
        return QtConcurrent::mapped(points, zero);
    }
    if (d->awaitingAdoption || d->rebuildWatcher->isRunning()) {
        // No system yet: cancelled from the event loop, as every computation.
        return chainOnAudioSystem<double>([this, points](Zan::AudioSystem &&system) {
            return mapFieldForBand(std::move(system), d->freqBand, points);
        });
    }
    // The band is the one current when the continuation runs, as for every computation; the map starts
    // at once over today's band and is only mapped again when the band changed before the continuation.
    const quint64 systemSerial = d->systemSerial;
    std::shared_ptr<const BandFieldCache> cache = fieldCacheFor(systemSerial, d->extendedSystem().system);
    auto map = std::make_shared<PendingBandMap>(cache, points);
    const QFuture<double> output = map->future();
    QMetaObject::invokeMethod(
        const_cast<Simulation *>(this),
        [this, map, cache, systemSerial, bandSerial = d->freqBandSerial] {
            if (bandSerial == d->freqBandSerial)
                map->confirm();
            else
                map->restart(fieldCacheFor(systemSerial, cache->system()));
        },
        Qt::QueuedConnection);
    // The simulation's end drops the continuation, and with it the map's last handle: it ends cancelled.
    keepRequest(output);
    return output;
}

QFuture<QVector<QPointF>> Simulation::computeFrequencyResponseForBands(const QVector3D &point, Zan::Din::BandType type) const
{
    if (!d->active)
        return QtConcurrent::run([] { return QVector<QPointF>(); });
    return chainOnAudioSystem<QVector<QPointF>>([point, type](Zan::AudioSystem &&system) {
        return runResponseForBands(std::move(system), point, type);
    });
}

QFuture<QVector<QPointF>> Simulation::computeFrequencyResponseForBands(const QVector3D &point, Zan::Din::BandType type)
{
    return static_cast<const Simulation *>(this)->computeFrequencyResponseForBands(point, type);
}

QObject *Simulation::audioSystemNotifier()
{
    return this;
}

QFuture<QVector<QPointF>> Simulation::computeFrequencyResponse(const QVector3D &point, const QVector<double> &frequenciesHz) const
{
    if (!d->active)
        return QtConcurrent::run([] { return QVector<QPointF>(); });
    return chainOnAudioSystem<QVector<QPointF>>([point, frequenciesHz](Zan::AudioSystem &&system) {
        return runResponseAtFrequencies(std::move(system), point, frequenciesHz);
    });
}

QFuture<QVector<QPointF>> Simulation::computeAveragedFrequencyResponseForBands(const WeightedPoints &points,
                                                                               Zan::Din::BandType type) const
{
    if (!d->active)
        return QtConcurrent::run([] { return QVector<QPointF>(); });
    // The request's own future tells its blocks at once when the next change cancels it; the cancel's
    // notice to the continuation's future comes a turn of the event loop later.
    auto request = std::make_shared<QFuture<QVector<QPointF>>>();
    *request = chainOnAudioSystem<QVector<QPointF>>([points, type, request](Zan::AudioSystem &&system) {
        return averagedResponseForBands(std::move(system), type, points, staleCheck(request));
    });
    return *request;
}

QFuture<QVector<QPointF>> Simulation::computeAveragedFrequencyResponse(const WeightedPoints &points,
                                                                       const QVector<double> &frequenciesHz) const
{
    if (!d->active)
        return QtConcurrent::run([] { return QVector<QPointF>(); });
    auto request = std::make_shared<QFuture<QVector<QPointF>>>();
    *request = chainOnAudioSystem<QVector<QPointF>>([points, frequenciesHz, request](Zan::AudioSystem &&system) {
        return mapAveragedResponseAtFrequencies(std::move(system), frequenciesHz, points, staleCheck(request));
    });
    return *request;
}

QFuture<double> Simulation::computeSpeakerFieldForSelectedBand(const QVector3D &point, LoudspeakerSystemObject *system) const
{
    if (!d->active)
        return SimulationDetail::finishedCancelled<double>();
    QPointer<LoudspeakerSystemObject> guarded(system);
    return chainOnAudioSystem<double>([this, guarded, point = widened(point)](Zan::AudioSystem &&acoustic) {
        // A system gone meanwhile has no speaker: the floor level.
        const Zan::AudioSystem::Speaker speaker =
            guarded ? d->extendedSystem().speakers.value(guarded.data()) : Zan::AudioSystem::Speaker();
        return runSpeakerFieldForBand(std::move(acoustic), d->freqBand, point, speaker);
    });
}

std::vector<std::complex<double>> Simulation::computeComplexSpeakerField(const QVector3D &point,
                                                                         const LoudspeakerSystemObject *system,
                                                                         const Zan::SamplingMetaData &sampling) const
{
    const auto found = d->extendedSystem().speakers.constFind(system);
    if (found == d->extendedSystem().speakers.constEnd())
        return {};
    try {
        return complexSpeakerField(d->extendedSystem().system, *found, widened(point), sampling);
    } catch (const std::exception &e) {
        qCWarning(lcSimulation) << "No field of a loudspeaker system:" << e.what();
        return {};
    }
}

std::optional<double> Simulation::nominalDelayForSpeaker(const LoudspeakerSystemObject *system) const
{
    const auto found = d->extendedSystem().speakers.constFind(system);
    if (found == d->extendedSystem().speakers.constEnd())
        return std::nullopt;
    const auto cached = d->nominalDelayCache.constFind(system);
    if (cached != d->nominalDelayCache.constEnd())
        return *cached;
    std::optional<double> delay;
    try {
        delay = nominalSpeakerDelay(d->extendedSystem().system, *found);
    } catch (const std::exception &e) {
        // A routing loop, say: no delay rather than an error on the GUI thread.
        qCWarning(lcSimulation) << "No nominal delay of a loudspeaker system:" << e.what();
        return std::nullopt;
    }
    if (delay)
        d->nominalDelayCache.insert(system, *delay);
    return delay;
}

QFuture<double> Simulation::computeDelayForSpeaker(const QVector3D &point, const LoudspeakerSystemObject *system) const
{
    const auto found = d->extendedSystem().speakers.constFind(system);
    if (d->awaitingAdoption || d->rebuildWatcher->isRunning() || found == d->extendedSystem().speakers.constEnd())
        return SimulationDetail::finishedCancelled<double>();
    const std::optional<double> nominal = nominalDelayForSpeaker(system);
    const Scenario *scenario = d->dbManager ? d->dbManager->scenario() : nullptr;
    if (!nominal || !scenario) {
        auto failed = AsyncFuture::makeDeferredFuture<double>();
        failed->reportException(SimulationError(found->radiators.empty()
                                                    ? QStringLiteral("The loudspeaker system is silent: no arrival")
                                                    : QStringLiteral("The loudspeaker system's chain has no delay")));
        return failed->future();
    }
    const double distance = (Zan::toVector3D(system->pos()) - point).length();
    const double propagation = Kep::makeDelay(*scenario, distance, Zan::DelayUnit::Metres).seconds;
    return runArrivalTime(d->extendedSystem().system, *found, widened(point), *nominal, propagation);
}

} // namespace Qel
