#pragma once

#include "zan/common/point.h"
#include "zan/measurement/affinetransformation.h"

#include <QVector>

namespace Qel {

class SystemComponentGeometry;

namespace Kep {

// What the placement of a component reads of its geometry. Angles in degrees, in the order the
// definition file's "rotate" lists them.
struct ComponentPlacement
{
    Zan::Point groundPosition;
    Zan::Point move;
    double phiDeg = 0.0;
    double thetaDeg = 0.0;
    double psiDeg = 0.0;
    bool turnedOnGround = false;
};

ComponentPlacement placementOf(const SystemComponentGeometry &geometry);

// One link of a line array: its geometry, its mount angle (the first tilts the whole array, each
// further one is relative to its predecessor) and the pivot towards the next component.
struct ChainLink
{
    ComponentPlacement placement;
    double mountAngleDeg = 0.0;
    Zan::Point pivotToNext;
};

// One element of a cluster setup with the geometry of its component.
struct ClusterPlacement
{
    ComponentPlacement placement;
    Zan::Point position;
    double phiDeg = 0.0;
    double thetaDeg = 0.0;
    double psiDeg = 0.0;
};

// A loudspeaker system reduced to what places its components. `stackedUpwards` is the line-array
// direction 1 (the array stands on its base); 0 hangs it from its base frame.
struct ComponentChain
{
    int systemCategory = 0;
    bool stackedUpwards = false;
    QVector<ChainLink> links;           // line arrays, single speaker (links[0])
    QVector<ClusterPlacement> elements; // clusters
    double clusterMountAngleDeg = 0.0;  // mount angle of component 0 of a cluster
};

// One transform per component (line arrays, single speaker) or per cluster element (clusters):
// component coordinates to system coordinates through inverseTransformPoint. Unknown categories
// give none.
QVector<Zan::AffineTransformation> componentTrafos(const ComponentChain &chain);

QVector<Zan::AffineTransformation> lineArrayTrafos(const QVector<ChainLink> &links, bool stackedUpwards);
QVector<Zan::AffineTransformation> clusterTrafos(const QVector<ClusterPlacement> &elements, double mountAngleDeg);
Zan::AffineTransformation singleSpeakerTrafo(const ComponentPlacement &placement, double mountAngleDeg);

} // namespace Kep
} // namespace Qel
