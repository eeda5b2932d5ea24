/*
 * Applies the limits typed into an axis adjuster to the left axis at once and stores them after a
 * pause. The axis itself holds the range in between, so save reads it back from the plot.
 */
#include "app/designer/plots/storedrangeplot.h"

#include "qel/project/projectsettings.h"
#include "zangui/plot/axisadjuster.h"

#include <QTimer>

StoredRangePlot::StoredRangePlot(const QString &yTitle, bool hasGainAxis, Qel::ProjectSettings *settings,
                                 const Range &range, QWidget *parent)
    : PlotGroupPlot(yTitle, hasGainAxis, parent)
    , m_settings(settings)
    , m_loKey(QLatin1String(range.loKey))
    , m_hiKey(QLatin1String(range.hiKey))
    , m_adjuster(new ZanGui::AxisAdjuster(QwtPlot::yLeft, range.minimum, range.maximum, range.step, this))
    , m_saveTimer(new QTimer(this))
{
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(90);
    connect(m_adjuster, &ZanGui::AxisAdjuster::limitsChanged, this, &StoredRangePlot::setAxisLimits);
    // The overload without arguments drops the limits, so the interval stays at 90 ms.
    connect(m_adjuster, &ZanGui::AxisAdjuster::limitsChanged, m_saveTimer, qOverload<>(&QTimer::start));
    connect(m_saveTimer, &QTimer::timeout, this, &StoredRangePlot::save);
}

void StoredRangePlot::setAxisLimits(double lo, double hi)
{
    setAxisScale(QwtPlot::yLeft, lo, hi);
    // Also brings the axis interval up to date, which save relies on.
    replot();
}

void StoredRangePlot::reloadSettings()
{
    m_saveTimer->stop();
    // Called directly, not through the adjuster's signal, so loading starts no new save.
    if (m_settings)
        setAxisLimits(m_settings->get(m_loKey).toDouble(), m_settings->get(m_hiKey).toDouble());
    replot();
}

void StoredRangePlot::save()
{
    if (!m_settings)
        return;
    const QwtInterval range = axisInterval(QwtPlot::yLeft);
    m_settings->set(m_loKey, range.minValue());
    m_settings->set(m_hiKey, range.maxValue());
}
