#pragma once

#include "qel/scenario/componenttrafos.h"

namespace Qel {

class LoudspeakerSystemObject;
class SpeakerSystemSetup;

namespace Kep {

// What places the components of a scenario system: its category, direction, geometries, mount
// angles and pivots (line arrays, single speaker) or its cluster setup. A cluster whose setup is not
// identified gives no elements, logged.
ComponentChain componentChainOf(const LoudspeakerSystemObject *system);

// One transform per component (per cluster element), component to system coordinates.
QVector<Zan::AffineTransformation> componentTrafos(const LoudspeakerSystemObject *system);
// One transform per element of the setup's cluster setup; no mount angle enters.
QVector<Zan::AffineTransformation> componentTrafosForRigging(const SpeakerSystemSetup &setup);

// Sum of the components' heights (lengths of their next pivots), metres.
double maxTotalHeight(const LoudspeakerSystemObject *system);
double maxTotalHeight(const SpeakerSystemSetup &setup);
// The system's height, plus its components' when it stands on its base.
double highestZSpeaker(const LoudspeakerSystemObject *system);

} // namespace Kep
} // namespace Qel
