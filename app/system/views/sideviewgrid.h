#pragma once

#include <QLineF>
#include <QVector>
#include <QVector3D>

// The SPL matrix of the side view's plane: 5 cells per metre, 20 to 300 on each axis; the map starts
// 1 m behind the plane's origin.
struct SideViewGrid
{
    int columns = 0;
    int rows = 0;
};

SideViewGrid sideViewGridFor(double dExtentM, double zExtentM);

// The scenario points of the cell centres, row by row from the floor up, in single precision.
QVector<QVector3D> sideViewCellCentres(const QLineF &planeLine, double dExtentM, double zExtentM,
                                       const SideViewGrid &grid);
