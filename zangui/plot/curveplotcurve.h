#pragma once

#include <qwt_plot_curve.h>

namespace ZanGui {

// A curve that leaves every legend while it is hidden.
class CurvePlotCurve : public QwtPlotCurve
{
public:
    using QwtPlotCurve::QwtPlotCurve;

    void setVisible(bool on) override;
    QList<QwtLegendData> legendData() const override;
};

} // namespace ZanGui
