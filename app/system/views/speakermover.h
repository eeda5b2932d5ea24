#pragma once

#include "app/system/views/listenerobjectmover.h"
#include "qel/scenario/fieldkeys.h"

namespace Qel {
class LoudspeakerSystemObject;
}

// Drags a loudspeaker system (its Qel::LsField PosX and PosY) as the listener mover drags a listener object.
class SpeakerMover : public ListenerObjectMover
{
public:
    SpeakerMover(Qel::LoudspeakerSystemObject *system, const QPointF &pressPoint);
    ~SpeakerMover() override;
};
