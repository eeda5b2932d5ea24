#pragma once

#include "qel/speakers/projection.h"
#include "zan/common/linesegment.h"

#include <QString>
#include <QVector3D>
#include <QVector>

#include <vector>

// The sampling of the area distribution plot: points along the cuts of the listener areas and the
// octave bands of its curves.

struct CutCoords
{
    QVector<QVector3D> coords;
    QVector<int> gapIndices; // the index of each point that starts a new segment
};

// About 4 points per metre of each segment, ends included, at least 2 and at most 1000 a segment.
CutCoords buildCoordsForSegments(const std::vector<Zan::LineSegment> &segments);

// The distribution plot's eight octave curves, index 1 to 8, from 125 Hz to 16 kHz: the octave band
// (of Zan::Din's series) each computes, and the title it shows; both name the same band.
constexpr int NOctaveCurves = 8;
int octaveBandIndexForCurve(int curveIndex);
QString octaveCurveTitle(int curveIndex);

// The bottom axis of the distribution plot: the range along the aim (d) or, when the cuts rise more
// than they run, the height (z). Each cut is one area's segments; an empty cut counts as (0, 0) to
// (0, 0). For one area the range runs from its start to its end; for all areas over every cut.
struct DistanceScale
{
    bool height = false;
    double min = 0.0;
    double max = 0.0;
};
DistanceScale distanceScaleForCuts(const std::vector<std::vector<Zan::LineSegment>> &cuts, const Qel::Projection &plane,
                                   bool oneArea);
