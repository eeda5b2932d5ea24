/*
 * Shows one level curve over a logarithmic frequency axis; each setSamples() call replaces the
 * curve's data and redraws the plot.
 */
#include "app/designer/measurement/measurementimportcurveplot.h"

#include "zangui/plot/frequencyscale.h"

#include <QPen>

#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>

MeasurementImportCurvePlot::MeasurementImportCurvePlot(QWidget *parent)
    : CurvePlot(parent, tr("frequency [Hz]"), tr("sensitivity [dB]"))
    , m_curve(createCurve(curvePen(), QString()))
{
    setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    setAxisScaleDiv(QwtPlot::xBottom, ZanGui::makeFrequencyScaleDiv());
    setAxisScaleDraw(QwtPlot::xBottom, new ZanGui::FrequencyScaleDraw);
    // A fixed range switches autoscaling off for this axis, so parts of a curve below 70 or above
    // 130 dB fall outside the canvas.
    setAxisScale(QwtPlot::yLeft, 70, 130);
}

QPen MeasurementImportCurvePlot::curvePen()
{
    return QPen(QBrush(QColor::fromHsv(37, 5, 220)), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void MeasurementImportCurvePlot::setSamples(const QVector<double> &frequencies, const QVector<double> &levels)
{
    m_curve->setSamples(frequencies, levels);
    replot();
}
