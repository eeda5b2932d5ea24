#pragma once

#include "app/system/views/abstractmover.h"
#include "qel/scenario/fieldkeys.h"

#include <QPointF>
#include <QPointer>

namespace Qel {
class AbstractPersistentObject;
class ListenerObject;
} // namespace Qel

// Drags a listener object (a position or an area), or with other keys a loudspeaker system, by the
// offset of the pointer from the press point. Escape writes back the values the object stored before
// the drag, exactly as they were.
class ListenerObjectMover : public AbstractMover
{
public:
    ListenerObjectMover(Qel::ListenerObject *object, const QPointF &pressPoint);
    ~ListenerObjectMover() override;

    void moveTo(const QPointF &p) override;
    void finish() override {}
    void cancel() override;
    bool isAlive() const override { return !object.isNull(); }

protected:
    // keyX and keyY name the position fields (Qel::ListenerField or Qel::LsField PosX/PosY).
    ListenerObjectMover(Qel::AbstractPersistentObject *object, const QPointF &pressPoint, Qel::FieldKey<double> keyX,
                        Qel::FieldKey<double> keyY);

private:
    QPointer<Qel::AbstractPersistentObject> object;
    const Qel::FieldKey<double> keyX;
    const Qel::FieldKey<double> keyY;
    const QPointF press;
    const double storedX;
    const double storedY;
};
