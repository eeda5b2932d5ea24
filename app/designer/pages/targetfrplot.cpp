/*
 * Evaluates each output's crossover target on one logarithmic frequency grid and draws its level.
 * The constructor builds the grid, the axes and one curve per output; afterwards replotOutput
 * replaces a curve's samples and setOutputVisible shows or hides it, independently of each other.
 */
#include "app/designer/pages/targetfrplot.h"

#include "app/designer/widgets/palette.h"
#include "app/designer/widgets/readableplot.h"

#include "qel/signalflow/curveid.h"
#include "zan/filters/crossovertarget.h"
#include "zangui/plot/frequencyscale.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_engine.h>

#include <cmath>
#include <complex>

namespace {

constexpr double TwoPi = 6.283185307179586;
// Points per factor e of the grid.
constexpr double PointsPerE = 72.5;
constexpr int TargetCurveKind = 4;

double magnitudeDb(std::complex<double> value)
{
    // 0.5 gives about -6 dB. The negated test below also catches NaN, which would fail a plain "<=
    // 0" check.
    const double modulus = std::abs(value);
    // A zero has no level; it sits on the axis floor rather than leaving the curve.
    if (!(modulus > 0.0))
        return TargetFrPlot::MinGainDb;
    return 20.0 * std::log10(modulus);
}

} // namespace

TargetFrPlot::TargetFrPlot(QWidget *parent)
    : ZanGui::CurvePlot(parent, tr("frequency [Hz]"), tr("gain [dB]"))
{
    m_frequenciesHz.reserve(NPoints);
    // The last point, n = 499, is 20 * e^6.883, about 19.5 kHz, just inside the axis end.
    for (int n = 0; n < NPoints; ++n)
        m_frequenciesHz.append(20.0 * std::exp(n / PointsPerE));

    setAxisScaleEngine(QwtPlot::xBottom, new QwtLogScaleEngine(10));
    setAxisScale(QwtPlot::xBottom, 20.0, 20000.0);
    // Set after the plain range, because the later call decides the ticks.
    setAxisScaleDiv(QwtPlot::xBottom, ZanGui::makeFrequencyScaleDiv());
    setAxisScaleDraw(QwtPlot::xBottom, new ZanGui::FrequencyScaleDraw);
    setAxisScale(QwtPlot::yLeft, MinGainDb, MaxGainDb);

    // Appended in output order, so an output's number is its index in m_curves.
    for (int i = 0; i < NOutputs; ++i)
        m_curves.append(createCurve(Palette::penByCurveId(Qel::FullCurveId(TargetCurveKind, Qel::OutputSide, i)),
                                    QString()));
    ReadablePlot::keepCanvasReadable(this);
}

void TargetFrPlot::setOutputVisible(bool visible, int output)
{
    Q_ASSERT(output >= 0 && output < NOutputs);
    m_curves.at(output)->setVisible(visible);
    replot();
}

void TargetFrPlot::replotOutput(int output, const Zan::CrossoverTarget &target)
{
    Q_ASSERT(output >= 0 && output < NOutputs);
    QVector<double> gainsDb;
    gainsDb.reserve(NPoints);
    // The target is evaluated at an angular frequency, hence the factor.
    for (double frequencyHz : qAsConst(m_frequenciesHz))
        gainsDb.append(magnitudeDb(target.valueAt(TwoPi * frequencyHz)));
    m_curves.at(output)->setSamples(m_frequenciesHz, gainsDb);
    replot();
}
