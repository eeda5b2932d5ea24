/*
 * Ties the two vertical axes of the amplitude plot together and renders curve icons for use
 * outside it. Any change of the range goes through setAxisLimits, which derives the right axis
 * from the left.
 */
#include "app/designer/plots/eqplot.h"

#include "app/designer/plots/curveplotpicker.h"
#include "app/designer/widgets/palette.h"
#include "zangui/scaling/scaler.h"

#include <QPainter>

#include <qwt_graphic.h>
#include <qwt_plot_curve.h>
#include <qwt_text.h>

EqPlot::EqPlot(Qel::ProjectSettings *settings, QWidget *parent)
    : StoredRangePlot(tr("SPL [dB]"), true, settings, {"spl_range_lo", "spl_range_hi", 0, 200, 5}, parent)
{
    setAxisTitle(QwtPlot::yRight, QwtText(tr("gain [dB]"), QwtText::PlainText));
    // Owned by the canvas, its parent.
    new CurvePlotPicker(canvas(), QStringLiteral(" Hz"), 0, QStringLiteral(" dB"), 1);
}

void EqPlot::setAxisLimits(double lo, double hi)
{
    setAxisScale(QwtPlot::yLeft, lo, hi);
    // Limits of 60 and 110 dB give -25 to 25 on the right, so one dB has the same height on both
    // axes.
    const double half = (hi - lo) / 2;
    setAxisScale(QwtPlot::yRight, -half, half);
    replot();
}

QPixmap EqPlot::pixmapForCurveId(const Qel::FullCurveId &id) const
{
    // At the program's scale: an icon is never drawn larger than its pixmap, and beside text at scale 2 a
    // 16-pixel legend was a dash.
    const ZanGui::Scaler scaler;
    const QSize size = scaler.size(QSize(16, 16));
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::PlotBackground);
    painter.drawRoundedRect(QRectF(QPointF(), QSizeF(size)), scaler.pxF(2), scaler.pxF(2));
    // An id without a curve yields just the rounded background.
    if (const QwtPlotCurve *curve = mainCurve(id))
        curve->legendIcon(0, QSizeF(size)).render(&painter);
    return pixmap;
}
