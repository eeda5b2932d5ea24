/*
 * Sets up the group-delay plot with a first left axis of 0 to 14 ms and a pointer readout in Hz
 * and ms.
 */
#include "app/designer/plots/groupdelayplot.h"

#include "app/designer/plots/curveplotpicker.h"

GroupDelayPlot::GroupDelayPlot(Qel::ProjectSettings *settings, QWidget *parent)
    : StoredRangePlot(tr("group delay [ms]"), false, settings,
                      {"group_delay_range_lo", "group_delay_range_hi", -1, 50, 0.1}, parent)
{
    setAxisScale(QwtPlot::yLeft, 0, 14);
    new CurvePlotPicker(canvas(), QStringLiteral(" Hz"), 0, QStringLiteral(" ms"), 1);
}
