#pragma once

// The speaker of a loudspeaker system, assembled from the composite radiators of its acoustic
// components: one speaker input per plain component, per wired input of a component, or per element of
// a beam-steered system.

#include "zan/acoustics/audiosystem.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/measurement/affinetransformation.h"

#include <QFuture>
#include <QPointer>
#include <QVector>

#include <vector>

namespace Qel {

class LoudspeakerSystemObject;

// One acoustic component with its radiator already built.
struct ComponentRadiator
{
    Zan::CompositeRadiator radiator;
    Zan::AffineTransformation placement{0.0, 0.0, 0.0, Zan::Point(), false};
    double gainDb = 0.0;
    QVector<QVector<int>> inputs; // per input the elements it feeds; empty: the component is one input
};

// Where the whole speaker stands: position (m), rotation about z (rad) and its own gain (dB).
struct SpeakerPlacement
{
    Zan::Point position;
    double phiRad = 0.0;
    double gainDb = 0.0;
};

// The radiators of the components in order. A beam-steered system splits every component into its
// elements, each without the component gain. An input route naming an element the component lacks
// throws SimulationError.
Zan::AudioSystem::Speaker assembleSpeaker(std::vector<ComponentRadiator> components, bool beamSteered,
                                          const SpeakerPlacement &placement);

// The placement of the system as the scenario holds it.
SpeakerPlacement placementOfSystem(const LoudspeakerSystemObject &system);

// Starts every component's radiator and assembles the speaker on the GUI thread once all are built.
// Never blocks. A component that cannot be built (an unknown type, a filter setting out of range, a
// radiator that fails or ends cancelled, a bad input route) leaves the whole system silent: the future
// then holds a speaker without radiators, logged. A system deleted meanwhile gives that empty speaker
// too. The future ends cancelled only when its consumer cancels it.
QFuture<Zan::AudioSystem::Speaker> buildSpeakerFromComponents(const QPointer<LoudspeakerSystemObject> &system);

} // namespace Qel
