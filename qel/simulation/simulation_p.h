#pragma once

// The simulation's state, shared by its source files.

#include "qel/simulation/simulation.h"

#include "zan/futures/deferredfuture.h"

#include <QFutureInterface>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QSharedPointer>

namespace Zan {
class ExcitationSpectrum;
}

namespace Qel {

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
    ExtendedSystem extendedSystem;
    bool active = false;
    Zan::LogFrequencySet freqBand = SimulationDetail::noBand();

    SystemBuilder builder = [] { return SimulationDetail::finishedWith(ExtendedSystem()); };
    // The chain the watcher watches until the timer fires, and the build it then follows.
    QSharedPointer<AsyncFuture::Private::DeferredFuture<ExtendedSystem>> chain;
    bool chainFired = false;
    // From a chain's start until its end reached onAudioSystemFinished: the watcher stops running a
    // moment before its finished signal arrives, and the system is adopted only then.
    bool awaitingAdoption = false;
    QFuture<ExtendedSystem> build;
    // Per loudspeaker system, until the next rebuild request.
    mutable QHash<const LoudspeakerSystemObject *, double> nominalDelayCache;
    // Futures handed out whose chains may still be pending; cancelled when the simulation goes.
    mutable QList<QFuture<void>> requests;
};

} // namespace Qel
