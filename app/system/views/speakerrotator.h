#pragma once

#include "app/system/views/rotator.h"

namespace Qel {
class LoudspeakerSystemObject;
}

// Turns a loudspeaker system ("ls.dir_phi") towards the pointer.
class SpeakerRotator : public Rotator
{
public:
    explicit SpeakerRotator(Qel::LoudspeakerSystemObject *system);
    ~SpeakerRotator() override;
};
