// The curves of an auto-EQ subsystem: the response of its own loudspeaker systems at its listener
// object, without the virtual matrix, and the model curve its configuration derives from it.
#include "qel/simulation/simulation.h"
#include "qel/simulation/simulation_p.h"

#include "qel/autoeq/autoeqobject.h"
#include "qel/listeners/listenerobject.h"
#include "qel/listeners/listenerposition.h"
#include "qel/simulation/modelcurvetasks.h"
#include "qel/simulation/widenedpoint.h"
#include "qel/store/abstractpersistentobject.h"
#include "zan/filters/autoeqconfig.h"

#include <QPointer>
#include <QtConcurrent>

namespace Qel {

QFuture<Simulation::ExtendedSystem> Simulation::buildSimSystemForAutoEq(const AutoEqObject *eq) const
{
    return internalBuildSimSystem(eq->associatedSpeakers(), false, AudioSystemRoutingBuilder::SubsystemGainInfo());
}

QFuture<Kep::AutoEqCurves> Simulation::computeAutoEqCurves(const AutoEqObject *eq)
{
    // Not gated by the active flag: the subsystem's own systems are built, whatever the scenario shows.
    const Zan::AutoEqConfig config = eq->autoEqConfig();
    const Zan::SamplingMetaData sampling = Zan::StandardGrid;
    ListenerObject *listener = eq->listenerObject();
    if (!listener || !listener->hasSamples())
        return QtConcurrent::run([sampling] { return Kep::AutoEqCurves(sampling); });
    // The object is looked at again after the build, on the GUI thread, through a guarded pointer.
    const QPointer<ListenerObject> guarded(listener);
    return chainAfter<Kep::AutoEqCurves>(
        buildSimSystemForAutoEq(eq), [guarded, sampling, config](ExtendedSystem &&built) -> QFuture<Kep::AutoEqCurves> {
            // Removed from the scenario counts as gone, also while the object itself still lives.
            if (!ApoHelper::isAlive(guarded) || !guarded->hasSamples())
                return SimulationDetail::finishedWith(Kep::AutoEqCurves(sampling));
            if (qobject_cast<const ListenerPosition *>(guarded.data()))
                return threadedComputeModelCurveFromPosition(widened(guarded->pos()), std::move(built.system), sampling,
                                                             config);
            QVector<QPair<Zan::Point, double>> samples;
            for (const QPair<QVector3D, double> &sample : guarded->weightedPositionSamples(1.0))
                samples.append({widened(sample.first), sample.second});
            return threadedComputeModelCurveFromWeightedSamples(samples, std::move(built.system), sampling, config);
        });
}

} // namespace Qel
