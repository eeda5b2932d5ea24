#pragma once

#include "zangui/plot/curveplot.h"

#include <QVector>

class QwtPlotCurve;

namespace Zan {
class CrossoverTarget;
}

// The magnitudes of the crossover targets of the six outputs, each in the colour of the output's total
// response, on a fixed grid of 500 frequencies from 20 Hz; gain axis fixed at -30 to 10 dB.
class TargetFrPlot : public ZanGui::CurvePlot
{
    Q_OBJECT

public:
    static constexpr int NOutputs = 6;
    static constexpr int NPoints = 500;
    static constexpr double MinGainDb = -30.0;
    static constexpr double MaxGainDb = 10.0;

    explicit TargetFrPlot(QWidget *parent = nullptr);

    void setOutputVisible(bool visible, int output);
    void replotOutput(int output, const Zan::CrossoverTarget &target);

    const QVector<double> &frequenciesHz() const { return m_frequenciesHz; }
    QwtPlotCurve *curve(int output) const { return m_curves.value(output); }

private:
    QVector<double> m_frequenciesHz;
    QVector<QwtPlotCurve *> m_curves;
};
