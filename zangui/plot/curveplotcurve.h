#pragma once

#include <qwt_plot_curve.h>

namespace ZanGui {

// A curve that leaves every legend while it is hidden or untitled: an entry without a text names nothing.
class CurvePlotCurve : public QwtPlotCurve
{
public:
    // The legend swatch grows with the scale, as the legend's text does.
    explicit CurvePlotCurve(const QString &title = QString());
    explicit CurvePlotCurve(const QwtText &title);

    void setVisible(bool on) override;
    QList<QwtLegendData> legendData() const override;
};

} // namespace ZanGui
