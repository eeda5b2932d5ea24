#include "app/system/views/speakermover.h"

#include "qel/scenario/loudspeakersystemobject.h"

SpeakerMover::SpeakerMover(Qel::LoudspeakerSystemObject *system, const QPointF &pressPoint)
    : ListenerObjectMover(system, pressPoint, QStringLiteral("ls.pos_x"), QStringLiteral("ls.pos_y"))
{
}

SpeakerMover::~SpeakerMover() = default;
