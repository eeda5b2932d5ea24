/*
 * Ties the inherited drag to a loudspeaker system by naming PosX and PosY as its fields.
 */
#include "app/system/views/speakermover.h"

#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"

SpeakerMover::SpeakerMover(Qel::LoudspeakerSystemObject *system, const QPointF &pressPoint)
    : ListenerObjectMover(system, pressPoint, Qel::LsField::PosX, Qel::LsField::PosY)
{
}

SpeakerMover::~SpeakerMover() = default;
