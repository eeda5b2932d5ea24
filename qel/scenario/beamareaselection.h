#pragma once

// Listener areas turned into the beam optimiser's sound and silent areas along a loudspeaker system's
// aim, the virtual silent areas around them, and the whole selection handed to the optimisation driver.

#include "qel/beam/momtypes.h"

#include <QVector>

#include <vector>

class QLineF;
class QVector3D;

namespace Qel {

class BeamsteeringAlgoMom;
class ListenerAreaObject;
class LoudspeakerSystemObject;

namespace Mom {

// The area cut along the line, one sound area per segment, levels as the distribution says from the
// reference point.
std::vector<SoundAreaDefinition> listenerAreaObjectToSoundAreas(const ListenerAreaObject *area,
                                                                const QVector3D &referencePoint,
                                                                const QLineF &cutLine, int splDistribution);
// The area cut along the line, one silent area of weight 1 per segment.
std::vector<SilentAreaDefinition> listenerAreaObjectToSilentAreas(const ListenerAreaObject *area, const QLineF &cutLine);

// The virtual areas of the system: its one-metre aim line, heights from its top and the sound areas.
std::vector<SilentAreaDefinition> silentCeiling(const LoudspeakerSystemObject &system,
                                                const std::vector<SoundAreaDefinition> &soundAreas);
std::vector<SilentAreaDefinition> silentWall(const LoudspeakerSystemObject &system,
                                             const std::vector<SoundAreaDefinition> &soundAreas);
std::vector<SilentAreaDefinition> silentFloor(const LoudspeakerSystemObject &system,
                                              const std::vector<SoundAreaDefinition> &soundAreas);

// Cuts the sound and silent listener areas along the system's 5000 m aim line, adds the virtual areas
// the flags ask for (wall, floor, ceiling, in that order) to the silent ones, hands both to the driver,
// and returns the virtual areas.
std::vector<SilentAreaDefinition> setAreaSelectionOnAlgo(const LoudspeakerSystemObject &system,
                                                         const QVector<ListenerAreaObject *> &soundAreas,
                                                         const QVector<ListenerAreaObject *> &silentAreas,
                                                         VirtualAreas virtualAreas, int splDistribution,
                                                         BeamsteeringAlgoMom *algo);

} // namespace Mom
} // namespace Qel
