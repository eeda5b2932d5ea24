/*
 * Divides the side view's area into cells and returns their centres in space, row by row from the
 * bottom.
 */
#include "app/system/views/sideviewgrid.h"

#include <QVector2D>

#include <algorithm>
#include <cmath>

namespace {

constexpr double CellsPerMetre = 5.0;
constexpr long MinCells = 20;
constexpr long MaxCells = 300;

int cellCount(double extentM)
{
    // 10 m give 50 cells; 2 m would give 10 and are raised to 20, 100 m would give 500 and are cut
    // to 300.
    return int(std::clamp(std::lround(CellsPerMetre * extentM), MinCells, MaxCells));
}

} // namespace

SideViewGrid sideViewGridFor(double dExtentM, double zExtentM)
{
    return {cellCount(dExtentM), cellCount(zExtentM)};
}

QVector<QVector3D> sideViewCellCentres(const QLineF &planeLine, double dExtentM, double zExtentM,
                                       const SideViewGrid &grid)
{
    const QVector2D p1(planeLine.p1());
    const QVector2D direction(planeLine.p2() - planeLine.p1());
    QVector<QVector3D> points;
    points.reserve(grid.columns * grid.rows);
    for (int k = 0; k < grid.columns * grid.rows; ++k) {
        const int c = k % grid.columns;
        const int r = k / grid.columns;
        // Counted in lengths of the plane line from p1, starting at -1: 10 m in 50 columns put the
        // first centre at 0.1 - 1 = -0.9.
        const float s = float((c + 0.5) * dExtentM / grid.columns - 1.0);
        const QVector2D xy = p1 + s * direction;
        points.append(QVector3D(xy.x(), xy.y(), float((r + 0.5) * zExtentM / grid.rows)));
    }
    return points;
}
