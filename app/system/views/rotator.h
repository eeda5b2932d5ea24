#pragma once

#include "app/system/views/abstractmover.h"

#include "qel/store/fieldspec.h"

#include <QPointer>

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
    // The object's position and angle fields (Qel::ListenerField or Qel::LsField PosX, PosY, DirPhi).
    Rotator(Qel::AbstractPersistentObject *object, Qel::FieldKey<double> keyX, Qel::FieldKey<double> keyY,
            Qel::FieldKey<double> keyAngle);

private:
    QPointer<Qel::AbstractPersistentObject> object;
    const Qel::FieldKey<double> keyX;
    const Qel::FieldKey<double> keyY;
    const Qel::FieldKey<double> keyAngle;
    const double storedAngle;
};
