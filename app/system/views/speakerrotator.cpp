/*
 * Names the system's position and direction fields for the inherited rotation, which does the
 * work.
 */
#include "app/system/views/speakerrotator.h"

#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"

SpeakerRotator::SpeakerRotator(Qel::LoudspeakerSystemObject *system)
    : Rotator(system, Qel::LsField::PosX, Qel::LsField::PosY, Qel::LsField::DirPhi)
{
}

SpeakerRotator::~SpeakerRotator() = default;
