#pragma once

#include <QLineF>
#include <QVector3D>
#include <QVector>

// The cells of the beam-steering side view's map: 5 per metre, 20 to 300 per axis, starting 1 m
// behind the system along its aim line.
struct BeamMapGrid
{
    int nColumns = 0;
    int nRows = 0;
};

BeamMapGrid beamMapGrid(double dExtentM, double zExtentM);

// Cell centres row by row from the floor up; planeLine runs from the system's plan position 1 m along
// its aim.
QVector<QVector3D> beamMapPoints(const QLineF &planeLine, double dExtentM, double zExtentM, const BeamMapGrid &grid);
