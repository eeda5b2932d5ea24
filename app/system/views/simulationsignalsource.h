/*
 * Declares the signal source that answers from a simulation it does not own, so that users of the
 * abstract interface need not know the simulation.
 */
#pragma once

#include "app/system/views/speakersignalsource.h"

#include <QPointer>

namespace Qel {
class Simulation;
}

// The simulation's answers; without a simulation every future ends cancelled and nothing is known.
class SimulationSignalSource : public SpeakerSignalSource
{
public:
    explicit SimulationSignalSource(Qel::Simulation *simulation);

    QFuture<double> level_dB(const QVector3D &point, Qel::LoudspeakerSystemObject *system) override;
    QFuture<double> arrival_s(const QVector3D &point, const Qel::LoudspeakerSystemObject *system) override;
    std::optional<double> nominalDelay_s(const Qel::LoudspeakerSystemObject *system) const override;
    std::vector<std::complex<double>> complexField(const QVector3D &point, const Qel::LoudspeakerSystemObject *system,
                                                   const Zan::SamplingMetaData &grid) const override;

private:
    // Not owned; the QPointer turns null when the simulation is destroyed, which then counts as
    // having none.
    QPointer<Qel::Simulation> simulation;
};
