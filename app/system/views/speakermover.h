#pragma once

#include "app/system/views/listenerobjectmover.h"

namespace Qel {
class LoudspeakerSystemObject;
}

// Drags a loudspeaker system ("ls.pos_x", "ls.pos_y") as the listener mover drags a listener object.
class SpeakerMover : public ListenerObjectMover
{
public:
    SpeakerMover(Qel::LoudspeakerSystemObject *system, const QPointF &pressPoint);
    ~SpeakerMover() override;
};
