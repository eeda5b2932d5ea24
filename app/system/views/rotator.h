#pragma once

#include "app/system/views/abstractmover.h"

#include <QPointer>
#include <QString>
#include <QVariant>

namespace Qel {
class AbstractPersistentObject;
}

// Turns an object towards the pointer: writes the aiming angle from the object's stored position
// towards the point into its angle key; Escape writes back the stored angle.
class Rotator : public AbstractMover
{
public:
    ~Rotator() override;

    void moveTo(const QPointF &p) override;
    void finish() override {}
    void cancel() override;
    bool isAlive() const override { return !object.isNull(); }

protected:
    // prefix "" for listener positions, "ls." for loudspeaker systems.
    Rotator(Qel::AbstractPersistentObject *object, const QString &prefix);

private:
    QPointer<Qel::AbstractPersistentObject> object;
    const QString prefix;
    const QVariant storedAngle;
};
