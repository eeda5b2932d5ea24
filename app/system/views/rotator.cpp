#include "app/system/views/rotator.h"

#include "app/system/views/aimingangle.h"

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/store/abstractpersistentobject.h"

#include <QPointF>

Rotator::Rotator(Qel::AbstractPersistentObject *object, const QString &prefix)
    : object(object)
    , prefix(prefix)
    , storedAngle(object->get(prefix + Qel::ListenerField::DirPhi.latin1()))
{
}

Rotator::~Rotator() = default;

void Rotator::moveTo(const QPointF &p)
{
    if (!object)
        return;
    // Read afresh: another view may have moved the object during the drag.
    const QPointF from(object->get(prefix + Qel::ListenerField::PosX.latin1()).toDouble(),
                       object->get(prefix + Qel::ListenerField::PosY.latin1()).toDouble());
    object->set(prefix + Qel::ListenerField::DirPhi.latin1(), aimingAngleDeg(from, p));
}

void Rotator::cancel()
{
    if (object)
        object->set(prefix + Qel::ListenerField::DirPhi.latin1(), storedAngle);
}
