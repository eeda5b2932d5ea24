#pragma once

#include "zangui/plot/curveplot.h"

class QwtPlotCurve;

// The small response plot of the text curve import: one level curve over 20 Hz to 20 kHz.
class MeasurementImportCurvePlot : public ZanGui::CurvePlot
{
    Q_OBJECT

public:
    explicit MeasurementImportCurvePlot(QWidget *parent = nullptr);

    // Frequencies in Hz, levels in dB; replots at once.
    void setSamples(const QVector<double> &frequencies, const QVector<double> &levels);

    QwtPlotCurve *curve() const { return m_curve; }

    // The designer palette's pen of an input's "Total (w/o EQ)" curve, which this plot draws with. The
    // palette lies on this folder's floor, so the value is written here and a test holds both equal.
    static QPen curvePen();

private:
    QwtPlotCurve *m_curve;
};
