#pragma once

#include <QPointF>

namespace Qel {

// Where an area stands: the values of its "listener_object" row. pos is the reference point in the plan
// (its meaning depends on the kind), posZM the height there, dirPhiDeg the direction of the area's
// axis, measured from the +x axis towards the +y axis.
struct AreaPlacement
{
    QPointF pos;
    double posZM = 0.0;
    double dirPhiDeg = 0.0;
};

} // namespace Qel
