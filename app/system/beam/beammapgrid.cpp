/*
 * Sizes the map's grid from its extents and lays out the cell centres in 3D along the aim line.
 */
#include "app/system/beam/beammapgrid.h"

#include <algorithm>
#include <cmath>

namespace {

int cellsFor(double extentM)
{
    const int n = std::min(300, int(std::lround(5.0 * extentM)));
    // An extent of 4.2 m gives 21 cells, 0 m gives 20, and 60 m or more gives 300.
    return n < 21 ? 20 : n;
}

} // namespace

BeamMapGrid beamMapGrid(double dExtentM, double zExtentM)
{
    return {cellsFor(dExtentM), cellsFor(zExtentM)};
}

QVector<QVector3D> beamMapPoints(const QLineF &planeLine, double dExtentM, double zExtentM, const BeamMapGrid &grid)
{
    QVector<QVector3D> points;
    points.reserve(grid.nColumns * grid.nRows);
    const QPointF p1 = planeLine.p1(), dir = planeLine.p2() - planeLine.p1();
    for (int k = 0; k < grid.nColumns * grid.nRows; ++k) {
        const int c = k % grid.nColumns, r = k / grid.nColumns;
        // The half puts the point in the middle of its cell: 10 m in 50 columns starts at -0.9. As
        // s scales dir, it is in metres only while planeLine is 1 m long.
        const float s = float((c + 0.5) * dExtentM / grid.nColumns - 1.0);
        const float z = float((r + 0.5) * zExtentM / grid.nRows);
        points.append(QVector3D(float(p1.x()) + s * float(dir.x()), float(p1.y()) + s * float(dir.y()), z));
    }
    return points;
}
