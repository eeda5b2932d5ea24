/*
 * Computes a clockwise angle by negating y; straight along +y gives 270.
 */
#include "app/system/views/aimingangle.h"

#include <QPointF>

#include <cmath>

double aimingAngleDeg(const QPointF &from, const QPointF &to)
{
    const double a = std::atan2(-(to.y() - from.y()), to.x() - from.x()) / (M_PI / 180.0);
    return a < 0.0 ? a + 360.0 : a;
}
