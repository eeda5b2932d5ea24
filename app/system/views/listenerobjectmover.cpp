/*
 * Each move adds the pointer's whole offset from the press point to the stored start, so small
 * steps pile up no rounding, and an object deleted during the drag just ends the writing.
 */
#include "app/system/views/listenerobjectmover.h"

#include "qel/listeners/listenerobject.h"

ListenerObjectMover::ListenerObjectMover(Qel::ListenerObject *object, const QPointF &pressPoint)
    : ListenerObjectMover(object, pressPoint, Qel::ListenerField::PosX, Qel::ListenerField::PosY)
{
}

ListenerObjectMover::ListenerObjectMover(Qel::AbstractPersistentObject *object, const QPointF &pressPoint,
                                         Qel::FieldKey<double> keyX, Qel::FieldKey<double> keyY)
    : object(object)
    , keyX(keyX)
    , keyY(keyY)
    , press(pressPoint)
    , storedX(object->get(keyX))
    , storedY(object->get(keyY))
{
}

ListenerObjectMover::~ListenerObjectMover() = default;

void ListenerObjectMover::moveTo(const QPointF &p)
{
    if (!object)
        return;
    // With 2.0 stored, a press at 5.0 and the pointer at 6.5, x becomes 3.5.
    object->set(keyX, storedX + (p.x() - press.x()));
    // Setting x can run code that deletes the object, hence the second look.
    if (!object)
        return;
    object->set(keyY, storedY + (p.y() - press.y()));
}

// The stored values, not a rounded copy: Escape leaves the object where it was.
void ListenerObjectMover::cancel()
{
    if (!object)
        return;
    object->set(keyX, storedX);
    if (!object)
        return;
    object->set(keyY, storedY);
}
