/*
 * Formats the plot position under the pointer as two lines of text on the plot's own colours, and
 * can drop that text on request.
 */
#include "app/designer/plots/curveplotpicker.h"

#include "app/designer/widgets/palette.h"

#include <qwt_plot.h>

CurvePlotPicker::CurvePlotPicker(QWidget *canvas, const QString &xUnit, int xDecimals, const QString &yUnit, int yDecimals)
    : QwtPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::NoRubberBand, QwtPicker::AlwaysOn, canvas)
    , m_xUnit(xUnit)
    , m_xDecimals(xDecimals)
    , m_yUnit(yUnit)
    , m_yDecimals(yDecimals)
{
}

QwtText CurvePlotPicker::trackerTextF(const QPointF &pos) const
{
    // Units are appended as they are, so a space must come with them: 1234.6 with 0 decimals and "
    // Hz" gives "1235 Hz".
    QwtText text(QStringLiteral("%1%2\n%3%4")
                     .arg(QString::number(pos.x(), 'f', m_xDecimals), m_xUnit,
                          QString::number(pos.y(), 'f', m_yDecimals), m_yUnit));
    text.setBackgroundBrush(QBrush(Palette::PlotFontBackground));
    text.setColor(Palette::PlotFontColour);
    text.setBorderRadius(2);
    return text;
}

void CurvePlotPicker::forgetPointer()
{
    // As when the pointer leaves the canvas.
    widgetLeaveEvent(nullptr);
}
