#pragma once

#include "app/system/views/abstractmover.h"
#include "qel/scenario/fieldkeys.h"

#include <QPointer>
#include <QVector3D>

#include <array>

class SideViewWidget;

namespace Qel {
class AbstractPersistentObject;
class ListenerObject;
class LoudspeakerSystemObject;
} // namespace Qel

// Moves an object within the side view's plane: the pointer's travel along the plane line and in height
// is added to the object's position at the press, written as three float keys at every move.
class SideMover : public AbstractMover
{
public:
    using Keys = std::array<Qel::FieldKey<double>, 3>;

    // keys: x, y and z, in the order they are written.
    SideMover(SideViewWidget *view, Qel::AbstractPersistentObject *object, const Keys &keys,
              const QVector3D &grabPoint, const QVector3D &startPos);
    ~SideMover() override;

    void moveTo(const QPointF &p) override;
    void finish() override {}
    void cancel() override;
    bool isAlive() const override { return !object.isNull(); }

private:
    void write(const QVector3D &pos);

    SideViewWidget *view;
    QPointer<Qel::AbstractPersistentObject> object;
    const Keys keys;
    const QVector3D grabPoint;
    const QVector3D startPos;
    // The values at the press as stored, for Escape: a float copy would not put a double back exactly.
    const std::array<double, 3> stored;
};

// A listener position or area: Qel::ListenerField PosX, PosY, PosZ.
class ListenerObjectSideMover : public SideMover
{
public:
    ListenerObjectSideMover(SideViewWidget *view, Qel::ListenerObject *object, const QVector3D &grabPoint);
};

// A loudspeaker system: its Qel::LsField PosX, PosY and PosZ.
class SpeakerSideMover : public SideMover
{
public:
    SpeakerSideMover(SideViewWidget *view, Qel::LoudspeakerSystemObject *object, const QVector3D &grabPoint);
};
