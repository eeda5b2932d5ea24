/*
 * Turns the listener areas chosen for a loudspeaker system into the sound and silent areas of the
 * beam-steering algorithm. Each area is cut along the system's long aim line, and the resulting
 * segments become area definitions. Silent walls, floors and ceilings are then derived from the
 * finished sound areas, so these must be complete first. The combined lists go to the algorithm,
 * and the derived areas also go back to the caller.
 */
#include "qel/scenario/beamareaselection.h"

#include "qel/beam/beamareas.h"
#include "qel/beam/beamsteeringalgomom.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/systemplacement.h"

#include <QLineF>
#include <QMatrix4x4>
#include <QVector3D>

namespace Qel::Mom {

namespace {

// The cut line through the audience, and the aim line the virtual areas are measured along.
constexpr double CutLineLengthM = 5000.0;
constexpr double AimLineLengthM = 1.0;

// Wall and ceiling share this height, which takes in both the system's highest loudspeaker and the
// sound areas.
double heightOf(const LoudspeakerSystemObject &system, const std::vector<SoundAreaDefinition> &soundAreas)
{
    return virtualAreaHeightM(Kep::highestZSpeaker(&system), soundAreas);
}

} // namespace

// An area the line misses, or a null one, yields no segments to convert.
std::vector<SoundAreaDefinition> listenerAreaObjectToSoundAreas(const ListenerAreaObject *area,
                                                                const QVector3D &referencePoint,
                                                                const QLineF &cutLine, int splDistribution)
{
    return soundAreasFromSegments(Kep::listenerAreaObjectToLineSegments(area, cutLine), referencePoint, splDistribution);
}

std::vector<SilentAreaDefinition> listenerAreaObjectToSilentAreas(const ListenerAreaObject *area, const QLineF &cutLine)
{
    return silentAreasFromSegments(Kep::listenerAreaObjectToLineSegments(area, cutLine));
}

// The inner call picks the overload that takes a height and a line, so this is no recursion;
// silentWall and silentFloor work the same way.
std::vector<SilentAreaDefinition> silentCeiling(const LoudspeakerSystemObject &system,
                                                const std::vector<SoundAreaDefinition> &soundAreas)
{
    return silentCeiling(heightOf(system, soundAreas), system.aimLine(AimLineLengthM), soundAreas);
}

std::vector<SilentAreaDefinition> silentWall(const LoudspeakerSystemObject &system,
                                             const std::vector<SoundAreaDefinition> &soundAreas)
{
    return silentWall(heightOf(system, soundAreas), system.aimLine(AimLineLengthM), soundAreas);
}

// Unlike wall and ceiling, the floor is derived without a height.
std::vector<SilentAreaDefinition> silentFloor(const LoudspeakerSystemObject &system,
                                              const std::vector<SoundAreaDefinition> &soundAreas)
{
    return silentFloor(system.aimLine(AimLineLengthM), soundAreas);
}

// Requires a valid algo. An area in both lists is not filtered out: it contributes to the sound
// and to the silent areas.
std::vector<SilentAreaDefinition> setAreaSelectionOnAlgo(const LoudspeakerSystemObject &system,
                                                         const QVector<ListenerAreaObject *> &soundAreas,
                                                         const QVector<ListenerAreaObject *> &silentAreas,
                                                         VirtualAreas virtualAreas, int splDistribution,
                                                         BeamsteeringAlgoMom *algo)
{
    const QLineF cutLine = system.aimLine(CutLineLengthM);
    // The reference point is mapped through the system's coordinate transformation, so that it
    // shares the coordinates of the cut segments.
    const QVector3D reference = system.coordTrafo().map(system.avgReferencePoint());
    std::vector<SoundAreaDefinition> sound;
    for (const ListenerAreaObject *area : soundAreas) {
        const auto cut = listenerAreaObjectToSoundAreas(area, reference, cutLine, splDistribution);
        // One area can give several definitions, as a U-shaped outline cut across both arms gives
        // two segments, so they are appended rather than counted one per area.
        sound.insert(sound.end(), cut.begin(), cut.end());
    }
    std::vector<SilentAreaDefinition> silent;
    for (const ListenerAreaObject *area : silentAreas) {
        const auto cut = listenerAreaObjectToSilentAreas(area, cutLine);
        silent.insert(silent.end(), cut.begin(), cut.end());
    }

    // Kept apart from the silent areas the user chose, because the caller gets back only the
    // derived ones.
    std::vector<SilentAreaDefinition> added;
    const auto add = [&](const std::vector<SilentAreaDefinition> &areas) { added.insert(added.end(), areas.begin(), areas.end()); };
    if (virtualAreas.muteWall)
        add(silentWall(system, sound));
    if (virtualAreas.muteFloor)
        add(silentFloor(system, sound));
    if (virtualAreas.muteCeiling)
        add(silentCeiling(system, sound));
    // Copied, not moved, since the derived areas are still to be returned.
    silent.insert(silent.end(), added.begin(), added.end());
    // Both lists are given away here, so this must follow the last use of sound by the virtual
    // areas. The call is made even when both are empty.
    algo->setAreas(std::move(sound), std::move(silent));
    return added;
}

} // namespace Qel::Mom
