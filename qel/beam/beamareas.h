#pragma once

// The segments the beam optimiser works on, made from cuts of listener areas along a system's aim, and
// the virtual silent areas (ceiling, wall, floor) placed around the sound areas. Aim lines start at the
// system's plan position and run one metre along its aim; horizontal distances are measured in the plan
// from that start, in single precision.

#include "qel/beam/momtypes.h"
#include "zan/common/linesegment.h"

#include <vector>

class QLineF;
class QVector3D;

namespace Qel::Mom {

// One sound area per segment, its target level relative to 5 m falling as the distribution says with
// the distance from the reference point (distances under 3 m count as 3 m).
std::vector<SoundAreaDefinition> soundAreasFromSegments(const std::vector<Zan::LineSegment> &segments,
                                                        const QVector3D &referencePoint, int splDistribution);
// One silent area of weight 1 per segment.
std::vector<SilentAreaDefinition> silentAreasFromSegments(const std::vector<Zan::LineSegment> &segments);

// The height ceiling and wall rise above: the highest sound-area end, the system's top, and never below 0.
double virtualAreaHeightM(double highestSpeakerZM, const std::vector<SoundAreaDefinition> &soundAreas);

// 2 m above heightM, from the aim's start to 2 m beyond the farthest sound-area end.
std::vector<SilentAreaDefinition> silentCeiling(double heightM, const QLineF &aimLine,
                                                const std::vector<SoundAreaDefinition> &soundAreas);
// Upright, 2 m beyond the farthest sound-area end, from that end's height to 2 m above heightM.
std::vector<SilentAreaDefinition> silentWall(double heightM, const QLineF &aimLine,
                                             const std::vector<SoundAreaDefinition> &soundAreas);
// On the ground, from the aim's start to the nearest sound-area end (the origin without sound areas).
std::vector<SilentAreaDefinition> silentFloor(const QLineF &aimLine, const std::vector<SoundAreaDefinition> &soundAreas);

} // namespace Qel::Mom
