/*
 * Shows a listener position from above as a pin with a long aim line that doubles as the rotation
 * handle. calcData supplies the line to the base class's update, while handleIdAtPosition tests
 * the pointer against the same line; the current handle id decides the line's pen.
 */
#include "app/system/views/positiontopplotitem.h"

#include "qel/listeners/listenerposition.h"
#include "qel/scenario/pickdistance.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <qwt_plot.h>

#include <cmath>

namespace {

// Shared by drawing and hit test, so the handle reaches as far as the line.
constexpr double AimLineLengthM = 5000.0;
constexpr int HandleHitPx = 20; // design pixels

} // namespace

PositionTopPlotItem::PositionTopPlotItem(Qel::ListenerPosition *position, QwtPlot *plot)
    : PositionPlotItem(position, true, plot)
{
    updateHandleSymbol();
}

PositionTopPlotItem::~PositionTopPlotItem() = default;

PositionPlotData PositionTopPlotItem::calcData() const
{
    PositionPlotData d;
    if (!position)
        return d;
    d.line = position->aimLine(AimLineLengthM);
    d.point = d.line.p1();
    d.opacity = 1.0;
    return d;
}

void PositionTopPlotItem::updateHandleSymbol()
{
    const QColor colour = plot->property("aimLineBaseColor").value<QColor>();
    directionLine.setPen(ZanGui::GlobalStyleParams::aimLinePen(colour, currentHandleId == 0));
}

void PositionTopPlotItem::setHandlesShown(bool shown)
{
    if (!shown)
        return;
    updateHandleSymbol();
    plot->replot();
}

void PositionTopPlotItem::setCurrentHandleId(int id)
{
    // Spares a replot while the pointer stays on the same handle.
    if (id == currentHandleId)
        return;
    currentHandleId = id;
    updateHandleSymbol();
    plot->replot();
}

std::pair<int, int> PositionTopPlotItem::handleIdAtPosition(const QPointF &pos) const
{
    if (!position)
        return {-1, -1};
    const QwtScaleMap xMap = canvasMapX();
    // The x axis alone gives the scale, which relies on both axes sharing one. For 30 m across 600
    // px it is 20 px per metre, so a pointer 0.5 m off the line is 10 px away and hits at scale 1.
    const double pixelsPerMetre = std::abs(xMap.p2() - xMap.p1()) / std::abs(xMap.s2() - xMap.s1());
    const double distancePx = Qel::Kep::distanceFromLine(pos, position->aimLine(AimLineLengthM)) * pixelsPerMetre;
    if (distancePx < ZanGui::Scaler().pxF(HandleHitPx))
        return {0, 0};
    return {-1, -1};
}
