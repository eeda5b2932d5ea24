/*
 * Computes an opacity from a position's x and y; z plays no part.
 */
#include "app/system/views/planefading.h"

#include <QVector2D>

namespace {

constexpr float FadeDistanceM = 15.0f;

} // namespace

double planeOpacity(const QVector3D &pos, const QLineF &planeLine)
{
    const QVector2D direction(planeLine.p2() - planeLine.p1());
    const float d = QVector2D(pos.x(), pos.y()).distanceToLine(QVector2D(planeLine.p1()), direction);
    // Not clamped: d = 3 gives 0.8, d = 30 gives -1.
    return (FadeDistanceM - d) / FadeDistanceM;
}
