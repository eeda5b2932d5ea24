#include "app/system/views/speakerrotator.h"

#include "qel/scenario/loudspeakersystemobject.h"

SpeakerRotator::SpeakerRotator(Qel::LoudspeakerSystemObject *system)
    : Rotator(system, QStringLiteral("ls."))
{
}

SpeakerRotator::~SpeakerRotator() = default;
