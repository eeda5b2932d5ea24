#pragma once

#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/simulation/audiosystemroutingbuilder.h"
#include "support/samebits.h"

#include "zan/acoustics/audiosystem.h"

#include <QStringList>

#include <limits>

// A speaker's headroom as the plain traversal of each of its inputs finds it, without a shared cache:
// the smallest limit, from the first stage that reaches it (as the build takes them).
inline Zan::AudioSystem::GainLimit plainHeadroom(const Zan::AudioSystem &system, const Zan::AudioSystem::Speaker &speaker)
{
    Zan::AudioSystem::GainLimit plain{std::numeric_limits<double>::max(), Zan::AudioSystem::GainLimitSource::Speaker};
    for (std::size_t i = 0; i < speaker.radiators.size(); ++i) {
        const Zan::AudioSystem::GainLimit limit = system.maxGainForSignalToSpeakerInput(speaker.input(i));
        if (limit.gain < plain.gain)
            plain = limit;
    }
    return plain;
}

// Every headroom of a build against plainHeadroom, bit for bit and by stage: how many were compared,
// and a line for each that differs.
struct HeadroomComparison
{
    int compared = 0;
    QStringList differences;
};

inline HeadroomComparison compareWithPlainHeadrooms(const Qel::AudioSystemRoutingBuilder::ExtendedSystem &built)
{
    HeadroomComparison comparison;
    for (auto it = built.speakers.constBegin(); it != built.speakers.constEnd(); ++it) {
        const auto found = built.headrooms.constFind(it.key());
        if (found == built.headrooms.constEnd())
            continue;
        const Zan::AudioSystem::GainLimit plain = plainHeadroom(built.system, *it);
        if (!sameBits(found->headroom_dB, plain.gain) || found->limitedBy != int(plain.source))
            comparison.differences << QStringLiteral("%1: headroom %2 (stage %3) with the shared chains, %4 (stage %5) alone")
                                          .arg(it.key()->name())
                                          .arg(found->headroom_dB, 0, 'g', 17)
                                          .arg(found->limitedBy)
                                          .arg(plain.gain, 0, 'g', 17)
                                          .arg(int(plain.source));
        ++comparison.compared;
    }
    return comparison;
}
