/*
 * Ties a curve's legend entry to its visibility and title, and paints plain line swatches as
 * filled bars. setVisible() announces each change, and legendData() then answers with an empty
 * list or Qwt's own entry. Swatches with a symbol or without a line stay with Qwt's drawing.
 */
#include "zangui/plot/curveplotcurve.h"

#include "zangui/scaling/scaler.h"

#include <QPainter>

#include <qwt_graphic.h>

#include <algorithm>
#include <cmath>

namespace ZanGui {

CurvePlotCurve::CurvePlotCurve(const QString &title) : CurvePlotCurve(QwtText(title)) {}

CurvePlotCurve::CurvePlotCurve(const QwtText &title) : QwtPlotCurve(title)
{
    setLegendIconSize(Scaler().size(legendIconSize()));
}

void CurvePlotCurve::setVisible(bool on)
{
    if (on == isVisible())
        return;
    QwtPlotCurve::setVisible(on);
    // After the base call, because legendData() reads the new isVisible().
    legendChanged();
}

QList<QwtLegendData> CurvePlotCurve::legendData() const
{
    if (!isVisible() || title().isEmpty())
        return {};
    return QwtPlotCurve::legendData();
}

QwtGraphic CurvePlotCurve::legendIcon(int index, const QSizeF &size) const
{
    if (size.isEmpty() || !testLegendAttribute(LegendShowLine) || testLegendAttribute(LegendShowSymbol)
        || pen().style() == Qt::NoPen)
        return QwtPlotCurve::legendIcon(index, size);
    QwtGraphic graphic;
    graphic.setDefaultSize(size);
    graphic.setRenderHint(QwtGraphic::RenderPensUnscaled, true);
    QPainter painter(&graphic);
    if (testLegendAttribute(LegendShowBrush) && brush().style() != Qt::NoBrush)
        painter.fillRect(QRectF(QPointF(), size), brush());
    QColor colour = pen().color();
    colour.setAlpha(255);
    // Capped by the icon's height. With pxF(2) at 2, a 1-px pen in a 9-px icon gives thickness 2
    // and top floor(3.5) = 3.
    const double thickness = std::min(size.height(), std::max(std::round(pen().widthF()), std::round(Scaler().pxF(2))));
    const double top = std::floor((size.height() - thickness) / 2.0);
    painter.fillRect(QRectF(0.0, top, size.width(), thickness), colour);
    return graphic;
}

} // namespace ZanGui
