#pragma once

// How the top view places the plan on its canvas: a centre in metres and one scale for both axes; the
// wheel zoom of both views. Pure functions, so that fit, zoom and wheel zoom are checked apart from the widget.

#include <QPointF>
#include <QRectF>
#include <QSize>

#include <qwt_interval.h>

struct PlanScale
{
    QPointF centre;
    float pixelsPerMetre = 10.0f;
};

// The bounds grown by a twentieth of their width (at least 1 m) on every side, centred, at the scale
// that shows all of them on the canvas below its top topPx rows (where the tool strip floats).
PlanScale fitPlan(const QRectF &bounds, const QSize &canvasPx, int topPx = 0);

// The scale times factor, kept within 0.1 and 1000 pixels per metre.
float zoomedScale(float pixelsPerMetre, double factor);
constexpr float MinimumPixelsPerMetre = 0.1f;
constexpr float MaximumPixelsPerMetre = 1000.0f;

// The centre coordinate that keeps the plan coordinate p under the cursor when [min, max] is zoomed by
// factor (unlimited).
double wheelCentre(double p, const QwtInterval &range, double factor);
// The zoom factor of a wheel turn: one standard step (120) zooms by 2^(1/4).
double wheelFactor(int angleDeltaY);

// The axis ranges that show the canvas at that scale around the centre.
QwtInterval xRange(const PlanScale &scale, const QSize &canvasPx);
QwtInterval yRange(const PlanScale &scale, const QSize &canvasPx);
