/*
 * Judges the simulation by its present state, without waiting for a running build.
 */
#include "app/system/views/splmapfill.h"

#include "qel/simulation/simulation.h"
#include "zan/acoustics/audiosystem.h"

bool simulationCanFillMap(const Qel::Simulation *simulation)
{
    if (!simulation || !simulation->isActive())
        return false;
    const QFuture<Zan::AudioSystem> system = simulation->getAudioSystem();
    // Checked first because result() would block until a result exists.
    if (system.isCanceled() || system.resultCount() == 0)
        return true;
    return !system.result().speakers().empty();
}
