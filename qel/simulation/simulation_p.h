#pragma once

// The simulation's state, shared by its source files.

#include "qel/simulation/simulation.h"

#include "zan/futures/deferredfuture.h"
#include "zan/futures/futurehelpers.h"
#include "zan/futures/observable.h"

#include <QFutureInterface>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QSharedPointer>

#include <memory>

namespace Zan {
class ExcitationSpectrum;
}

namespace Qel {

class BandFieldCache;

namespace SimulationDetail {

template <typename T>
QFuture<T> finishedWith(const T &value)
{
    QFutureInterface<T> fi;
    fi.reportStarted();
    fi.reportResult(value);
    fi.reportFinished();
    return fi.future();
}

template <typename T>
QFuture<T> finishedCancelled()
{
    QFutureInterface<T> fi;
    fi.reportStarted();
    fi.reportCanceled();
    fi.reportFinished();
    return fi.future();
}

// The system of no build: empty.
inline const Simulation::ExtendedSystem &noSystem()
{
    static const Simulation::ExtendedSystem none;
    return none;
}

inline Zan::LogFrequencySet noBand()
{
    Zan::LogFrequencySet band(0, 0, 1);
    band.b = 0;
    return band;
}

} // namespace SimulationDetail

struct Simulation::Private
{
    ScenarioDbManager *dbManager;
    bool rebuildDeferred = false;
    const Zan::ExcitationSpectrum *inputSignal = nullptr;
    RebuildTimer *rebuildTimer = nullptr;
    QFutureWatcher<ExtendedSystem> *rebuildWatcher = nullptr;
    // The adopted build's future: its system is read where the future holds it, since a copy of the
    // whole system on adoption cost as much as the rest of the hand-back.
    QFuture<ExtendedSystem> adopted;
    const ExtendedSystem *adoptedSystem = &SimulationDetail::noSystem();
    const ExtendedSystem &extendedSystem() const { return *adoptedSystem; }
    bool active = false;
    Zan::LogFrequencySet freqBand = SimulationDetail::noBand();
    // Counts the band's changes: a field map started over one band tells by it whether that band still
    // holds when its continuation runs.
    quint64 freqBandSerial = 0;
    // Counts the systems adopted or dropped.
    quint64 systemSerial = 0;
    // The band's cached system of the last field request, with the system and band it was made for:
    // later requests over both share it instead of following every chain again.
    std::shared_ptr<const BandFieldCache> fieldCache;
    quint64 fieldCacheSystemSerial = 0;
    quint64 fieldCacheBandSerial = 0;

    SystemBuilder builder = [] { return SimulationDetail::finishedWith(ExtendedSystem()); };
    // The chain the watcher watches until the timer fires; from then on it watches the build itself.
    QSharedPointer<AsyncFuture::Private::DeferredFuture<ExtendedSystem>> chain;
    bool chainFired = false;
    // Counts the chains started: a start on the next turn of the loop is for its own chain only.
    quint64 rebuildStarts = 0;
    // From a chain's start until its end reached onAudioSystemFinished: the watcher stops running a
    // moment before its finished signal arrives, and the system is adopted only then.
    bool awaitingAdoption = false;
    QFuture<ExtendedSystem> build;
    // A rebuild was asked for while the build ran: it starts once that build is adopted.
    bool rebuildAfterBuild = false;
    // Per loudspeaker system, until the next rebuild request.
    mutable QHash<const LoudspeakerSystemObject *, double> nominalDelayCache;
    // Futures handed out whose chains may still be pending; cancelled when the simulation goes.
    mutable QList<QFuture<void>> requests;
};

template <typename Result, typename Input, typename Body>
QFuture<Result> Simulation::chainAfter(const QFuture<Input> &input, Body body) const
{
    struct State
    {
        QFuture<Result> inner; // a default future is finished and cancelled
        bool cancelled = false;
        // Read when the input is there: a request cancelled meanwhile starts nothing, though the
        // cancellation's own notice is still on its way through the event loop.
        QFuture<Result> output;
    };
    auto state = std::make_shared<State>();
    // The simulation is the context: once it is gone the continuation never runs and the output ends
    // cancelled.
    QFuture<Result> output = AsyncFuture::observeFuture(
        input, const_cast<Simulation *>(this), [state, body = std::move(body)](const Input &value) mutable {
            if (!state->cancelled && !state->output.isCanceled())
                state->inner = body(Input(value));
            return state->inner;
        });
    AsyncFuture::observe(output).attach([] {},
                                        [state] {
                                            state->cancelled = true;
                                            state->inner.cancel();
                                        });
    state->output = output;
    keepRequest(output);
    return output;
}

} // namespace Qel
