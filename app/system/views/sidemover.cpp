/*
 * Drags an object in the side view by adding the pointer's whole travel since the press to the
 * start position, then writing x, y and z one after the other. The subclasses only choose the keys
 * and the start position.
 */
#include "app/system/views/sidemover.h"

#include "app/system/views/sideviewwidget.h"

#include "qel/listeners/listenerobject.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "zan/common/vector3d.h"

namespace {

std::array<double, 3> storedValues(const Qel::AbstractPersistentObject *object, const SideMover::Keys &keys)
{
    return {object->get(keys[0]), object->get(keys[1]), object->get(keys[2])};
}

} // namespace

// The object must not be null: its values are read here for cancel.
SideMover::SideMover(SideViewWidget *view, Qel::AbstractPersistentObject *object, const Keys &keys,
                     const QVector3D &grabPoint, const QVector3D &startPos)
    : view(view)
    , object(object)
    , keys(keys)
    , grabPoint(grabPoint)
    , startPos(startPos)
    , stored(storedValues(object, keys))
{
}

SideMover::~SideMover() = default;

void SideMover::moveTo(const QPointF &p)
{
    // Grabbed at (2, 0, 1) with the pointer now at (2.5, 0, 1.4), an object from (2.1, 0, 1) goes
    // to (2.6, 0, 1.4). Measuring from the press keeps rounding from adding up over the moves.
    write(startPos + (view->transformTo3D(p) - grabPoint));
}

void SideMover::write(const QVector3D &pos)
{
    const float values[] = {pos.x(), pos.y(), pos.z()};
    for (int k = 0; k < 3; ++k) {
        // A write may end the object (its change signals reach every view).
        if (!object)
            return;
        object->set(keys[k], values[k]);
    }
}

void SideMover::cancel()
{
    for (int k = 0; k < 3; ++k) {
        // Tested before each write, for the same reason as in write.
        if (!object)
            return;
        object->set(keys[k], stored[k]);
    }
}

ListenerObjectSideMover::ListenerObjectSideMover(SideViewWidget *view, Qel::ListenerObject *object,
                                                 const QVector3D &grabPoint)
    : SideMover(view, object, {Qel::ListenerField::PosX, Qel::ListenerField::PosY, Qel::ListenerField::PosZ}, grabPoint,
                object->pos())
{
}

SpeakerSideMover::SpeakerSideMover(SideViewWidget *view, Qel::LoudspeakerSystemObject *object,
                                   const QVector3D &grabPoint)
    : SideMover(view, object, {Qel::LsField::PosX, Qel::LsField::PosY, Qel::LsField::PosZ},
                grabPoint, Zan::toVector3D(object->pos()))
{
}
