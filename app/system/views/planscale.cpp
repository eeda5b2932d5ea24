#include "app/system/views/planscale.h"

#include <algorithm>
#include <cmath>

namespace {

// The canvas rows below the floating strip, at least one.
double freeHeightPx(const QSize &canvasPx, int topPx)
{
    return std::max(1, canvasPx.height() - std::max(0, topPx));
}

// The largest scale at which rect fits into the free rows.
double fittingScale(const QRectF &rect, const QSize &canvasPx, int topPx)
{
    return std::min(freeHeightPx(canvasPx, topPx) / rect.height(), canvasPx.width() / rect.width());
}

} // namespace

PlanScale fitPlan(const QRectF &bounds, const QSize &canvasPx, int topPx)
{
    const double margin = std::max(bounds.width() / 20.0, 1.0);
    const QRectF grown = bounds.adjusted(-margin, -margin, margin, margin);
    const double freePx = freeHeightPx(canvasPx, topPx);
    PlanScale scale;
    scale.pixelsPerMetre = fittingScale(grown, canvasPx, topPx);
    // y grows upwards: the canvas centre lies half the strip's rows above the free rows' centre.
    scale.centre = grown.center() + QPointF(0.0, (canvasPx.height() - freePx) / (2.0 * scale.pixelsPerMetre));
    return scale;
}

PlanScale fitFromCorner(const QRectF &plane, const QSize &canvasPx, int topPx)
{
    PlanScale scale;
    scale.pixelsPerMetre = fittingScale(plane, canvasPx, topPx);
    // topLeft() is the corner of the smaller x and y: with y growing upwards, the lower left one.
    scale.centre = plane.topLeft()
        + QPointF(canvasPx.width() / (2.0 * scale.pixelsPerMetre), canvasPx.height() / (2.0 * scale.pixelsPerMetre));
    return scale;
}

double zoomedScale(double pixelsPerMetre, double factor)
{
    return std::clamp(pixelsPerMetre * factor, MinimumPixelsPerMetre, MaximumPixelsPerMetre);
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
