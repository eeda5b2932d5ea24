#pragma once

#include <QLineF>
#include <QVector3D>

// Objects in the side view fade with their plan distance from the plane line: 1 on it, 0 at 15 m and
// below 0 (hidden) beyond.
double planeOpacity(const QVector3D &pos, const QLineF &planeLine);
