#pragma once

// How the top and the side view place their plane on the canvas: a centre in metres and one scale for both
// axes, its limits, the fits, the wheel zoom and the axis ranges. Pure functions, so that fit, zoom and wheel
// zoom are checked apart from the widgets.

#include <QPointF>
#include <QRectF>
#include <QSize>

#include <qwt_interval.h>

struct PlanScale
{
    QPointF centre;
    double pixelsPerMetre = 10.0;
};

// The bounds grown by a twentieth of their width (at least 1 m) on every side, centred, at the scale
// that shows all of them on the canvas below its top topPx rows (where the tool strip floats).
PlanScale fitPlan(const QRectF &bounds, const QSize &canvasPx, int topPx = 0);
// The largest scale that shows all of plane on the canvas below its top topPx rows, with the plane's
// lower left corner on the canvas's lower left corner (y grows upwards).
PlanScale fitFromCorner(const QRectF &plane, const QSize &canvasPx, int topPx = 0);

// The scale times factor, kept within 0.1 and 1000 pixels per metre.
double zoomedScale(double pixelsPerMetre, double factor);
constexpr double MinimumPixelsPerMetre = 0.1;
constexpr double MaximumPixelsPerMetre = 1000.0;

// The centre coordinate that keeps the plan coordinate p under the cursor when [min, max] is zoomed by
// factor (unlimited).
double wheelCentre(double p, const QwtInterval &range, double factor);
// The zoom factor of a wheel turn: one standard step (120) zooms by 2^(1/4).
double wheelFactor(int angleDeltaY);

// The axis ranges that show the canvas at that scale around the centre.
QwtInterval xRange(const PlanScale &scale, const QSize &canvasPx);
QwtInterval yRange(const PlanScale &scale, const QSize &canvasPx);
