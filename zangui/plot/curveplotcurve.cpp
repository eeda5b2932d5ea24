#include "zangui/plot/curveplotcurve.h"

#include "zangui/scaling/scaler.h"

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
    legendChanged();
}

QList<QwtLegendData> CurvePlotCurve::legendData() const
{
    if (!isVisible() || title().isEmpty())
        return {};
    return QwtPlotCurve::legendData();
}

} // namespace ZanGui
