#pragma once

#include "app/system/views/rotator.h"

namespace Qel {
class ListenerPosition;
}

// Turns a listener position (Qel::ListenerField::DirPhi) towards the pointer.
class ListenerPositionRotator : public Rotator
{
public:
    explicit ListenerPositionRotator(Qel::ListenerPosition *position);
    ~ListenerPositionRotator() override;
};
