/*
 * Moves one handle of a listener area and keeps its first position, to which cancel returns it.
 */
#include "app/system/views/handlemover.h"

#include "qel/listeners/listenerareaobject.h"

HandleMover::HandleMover(Qel::ListenerAreaObject *area, int handleId)
    : area(area)
    , handleId(handleId)
{
    const QVector<QPointF> handles = area->handles();
    Q_ASSERT(handleId >= 0 && handleId < handles.size());
    captured = handles.value(handleId);
}

HandleMover::~HandleMover() = default;

void HandleMover::moveTo(const QPointF &p)
{
    // The area can be deleted during a drag; the move is then dropped.
    if (area)
        area->setHandlePos(handleId, p);
}

void HandleMover::cancel()
{
    if (area)
        area->setHandlePos(handleId, captured);
}
