#include "app/system/views/rotator.h"

#include "app/system/views/aimingangle.h"

#include "qel/store/abstractpersistentobject.h"

#include <QPointF>

Rotator::Rotator(Qel::AbstractPersistentObject *object, const QString &prefix)
    : object(object)
    , prefix(prefix)
    , storedAngle(object->get(prefix + QStringLiteral("dir_phi")))
{
}

Rotator::~Rotator() = default;

void Rotator::moveTo(const QPointF &p)
{
    if (!object)
        return;
    // Read afresh: another view may have moved the object during the drag.
    const QPointF from(object->get(prefix + QStringLiteral("pos_x")).toDouble(),
                       object->get(prefix + QStringLiteral("pos_y")).toDouble());
    object->set(prefix + QStringLiteral("dir_phi"), aimingAngleDeg(from, p));
}

void Rotator::cancel()
{
    if (object)
        object->set(prefix + QStringLiteral("dir_phi"), storedAngle);
}
