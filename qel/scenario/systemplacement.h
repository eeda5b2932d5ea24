#pragma once

#include "qel/scenario/componenttrafos.h"

namespace Qel {

class FrameDescription;
class LoudspeakerSystemObject;
class SpeakerSystemDescription;
class SpeakerSystemSetup;

namespace Kep {

// One component as its system's placement reads it: its geometry, null for a type the library does
// not know (placed as an empty geometry, logged where it is read), and its mount angle.
struct PlacedComponent
{
    const SystemComponentGeometry *geometry = nullptr;
    double mountAngleDeg = 0.0;
};

// What places the components of a scenario system: its category, direction, geometries, mount
// angles and pivots (line arrays, single speaker) or its cluster setup. A cluster whose setup is not
// identified gives no elements, logged.
ComponentChain componentChainOf(const LoudspeakerSystemObject *system);
// The same from what a caller has read of the system for other ends already: its description, the
// frame description of its first component's type (empty without components) and every component in
// order. Reads of the system itself are left to clusters (their setup, name and library).
ComponentChain componentChainOf(const LoudspeakerSystemObject *system, const SpeakerSystemDescription &description,
                                const FrameDescription &base, const QVector<PlacedComponent> &components);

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
