#pragma once

#include "zan/acoustics/audiosystem.h"

#include <QHash>
#include <QVector>

#include <optional>

namespace Qel {

class LoudspeakerSystemObject;

// Joins the speakers and DSPs of the scenario into one acoustic system and wires it. For now it holds
// the records a build hands to the simulation.
class AudioSystemRoutingBuilder
{
public:
    // Input levels of one subsystem; both unset asks the build to find them.
    struct SubsystemGainInfo
    {
        std::optional<double> analogLevel;  // dB re 1 V
        std::optional<double> digitalLevel; // dBFS
    };

    // How far the input signal can be raised before a limiting stage on the way to a loudspeaker
    // system is reached, and which kind of stage that is (0 limiter, 1 speaker maximum, 2 input clip).
    struct HeadroomInfo
    {
        double headroom_dB = 0.0;
        int limitedBy = 0;
    };

    // The result of a build. Copies share the speakers' and DSPs' data; the loudspeaker systems are keys
    // only, never dereferenced here.
    struct ExtendedSystem
    {
        Zan::AudioSystem system;
        QHash<const LoudspeakerSystemObject *, HeadroomInfo> headrooms;
        QHash<const LoudspeakerSystemObject *, Zan::AudioSystem::Speaker> speakers;
        QVector<std::optional<double>> analogInputLevels;  // one per subsystem, dB re 1 V
        QVector<std::optional<double>> digitalInputLevels; // one per subsystem, dBFS
        QVector<const LoudspeakerSystemObject *> conflictingSystems; // set only in a refused build
    };
};

} // namespace Qel
