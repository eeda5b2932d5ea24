#include "app/system/views/planscale.h"

#include <algorithm>
#include <cmath>

PlanScale fitPlan(const QRectF &bounds, const QSize &canvasPx, int topPx)
{
    const double margin = std::max(bounds.width() / 20.0, 1.0);
    const QRectF grown = bounds.adjusted(-margin, -margin, margin, margin);
    const double freeHeightPx = std::max(1, canvasPx.height() - std::max(0, topPx));
    PlanScale scale;
    scale.pixelsPerMetre = float(std::min(freeHeightPx / grown.height(), canvasPx.width() / grown.width()));
    // y grows upwards: the canvas centre lies half the strip's rows above the free rows' centre.
    scale.centre = grown.center() + QPointF(0.0, (canvasPx.height() - freeHeightPx) / (2.0 * scale.pixelsPerMetre));
    return scale;
}

float zoomedScale(float pixelsPerMetre, double factor)
{
    return std::clamp(float(pixelsPerMetre * factor), MinimumPixelsPerMetre, MaximumPixelsPerMetre);
}

double wheelCentre(double p, const QwtInterval &range, double factor)
{
    return p + ((range.maxValue() - p) - (p - range.minValue())) / (2.0 * factor);
}

double wheelFactor(int angleDeltaY)
{
    return std::pow(2.0, angleDeltaY / 480.0);
}

QwtInterval xRange(const PlanScale &scale, const QSize &canvasPx)
{
    const double half = canvasPx.width() / (2.0 * scale.pixelsPerMetre);
    return {scale.centre.x() - half, scale.centre.x() + half};
}

QwtInterval yRange(const PlanScale &scale, const QSize &canvasPx)
{
    const double half = canvasPx.height() / (2.0 * scale.pixelsPerMetre);
    return {scale.centre.y() - half, scale.centre.y() + half};
}
