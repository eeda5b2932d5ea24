/*
 * Forwards each question about a loudspeaker system to the simulation and turns the absence of one
 * into an answer the caller can handle: a cancelled future, an empty optional or an empty vector.
 * The pointer is tested in each call because the simulation may be destroyed between two calls.
 */
#include "app/system/views/simulationsignalsource.h"

#include "app/system/views/cancelledfuture.h"

#include "qel/simulation/simulation.h"

SimulationSignalSource::SimulationSignalSource(Qel::Simulation *simulation)
    : simulation(simulation)
{
}

QFuture<double> SimulationSignalSource::level_dB(const QVector3D &point, Qel::LoudspeakerSystemObject *system)
{
    return simulation ? simulation->computeSpeakerFieldForSelectedBand(point, system) : cancelledFuture<double>();
}

QFuture<double> SimulationSignalSource::arrival_s(const QVector3D &point, const Qel::LoudspeakerSystemObject *system)
{
    return simulation ? simulation->computeDelayForSpeaker(point, system) : cancelledFuture<double>();
}

std::optional<double> SimulationSignalSource::nominalDelay_s(const Qel::LoudspeakerSystemObject *system) const
{
    return simulation ? simulation->nominalDelayForSpeaker(system) : std::nullopt;
}

// An empty vector means there is no simulation, so check the size before reading it against the
// grid.
std::vector<std::complex<double>> SimulationSignalSource::complexField(const QVector3D &point,
                                                                       const Qel::LoudspeakerSystemObject *system,
                                                                       const Zan::SamplingMetaData &grid) const
{
    return simulation ? simulation->computeComplexSpeakerField(point, system, grid)
                      : std::vector<std::complex<double>>();
}
