/*
 * Writes the angle from an object's position towards the pointer on each move, and the initial
 * angle on cancel.
 */
#include "app/system/views/rotator.h"

#include "app/system/views/aimingangle.h"

#include "qel/store/abstractpersistentobject.h"

#include <QPointF>

// The object must not be null here, as its angle is read at once, before a move can change it.
Rotator::Rotator(Qel::AbstractPersistentObject *object, Qel::FieldKey<double> keyX, Qel::FieldKey<double> keyY,
                 Qel::FieldKey<double> keyAngle)
    : object(object)
    , keyX(keyX)
    , keyY(keyY)
    , keyAngle(keyAngle)
    , storedAngle(object->get(keyAngle))
{
}

Rotator::~Rotator() = default;

void Rotator::moveTo(const QPointF &p)
{
    if (!object)
        return;
    // Read afresh: another view may have moved the object during the drag.
    const QPointF from(object->get(keyX), object->get(keyY));
    object->set(keyAngle, aimingAngleDeg(from, p));
}

void Rotator::cancel()
{
    if (object)
        object->set(keyAngle, storedAngle);
}
