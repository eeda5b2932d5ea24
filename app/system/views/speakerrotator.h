#pragma once

#include "app/system/views/rotator.h"
#include "qel/scenario/fieldkeys.h"

namespace Qel {
class LoudspeakerSystemObject;
}

// Turns a loudspeaker system (Qel::LsField::DirPhi) towards the pointer.
class SpeakerRotator : public Rotator
{
public:
    explicit SpeakerRotator(Qel::LoudspeakerSystemObject *system);
    ~SpeakerRotator() override;
};
