#include "app/designer/plots/groupdelayplot.h"

#include "app/designer/plots/curveplotpicker.h"
#include "app/designer/plots/storedaxisrange.h"
#include "zangui/plot/axisadjuster.h"

GroupDelayPlot::GroupDelayPlot(Qel::ProjectSettings *settings, QWidget *parent)
    : PlotGroupPlot(tr("group delay [ms]"), false, parent)
    , m_adjuster(new ZanGui::AxisAdjuster(QwtPlot::yLeft, -1, 50, 0.1, this))
    , m_range(new StoredAxisRange(settings, QStringLiteral("group_delay_range_lo"),
                                  QStringLiteral("group_delay_range_hi"), this))
{
    setAxisScale(QwtPlot::yLeft, 0, 14);
    new CurvePlotPicker(canvas(), QStringLiteral(" Hz"), 0, QStringLiteral(" ms"), 1);
    connect(m_adjuster, &ZanGui::AxisAdjuster::limitsChanged, this, &GroupDelayPlot::setAxisLimits);
    connect(m_adjuster, &ZanGui::AxisAdjuster::limitsChanged, m_range, &StoredAxisRange::changed);
}

void GroupDelayPlot::setAxisLimits(double lo, double hi)
{
    setAxisScale(QwtPlot::yLeft, lo, hi);
    replot();
}

void GroupDelayPlot::reloadSettings()
{
    double lo = 0;
    double hi = 0;
    if (m_range->load(&lo, &hi))
        setAxisScale(QwtPlot::yLeft, lo, hi);
    replot();
}
