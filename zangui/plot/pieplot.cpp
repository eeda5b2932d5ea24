/*
 * Turns a list of values into whole-number slice spans and hands them to a marker that draws the
 * pie. New slices or values pass through updateMarker() and then a replot, while resizing and
 * showing recompute only the marker's size and place. m_values is kept as long as m_config, which
 * updateMarker() relies on when it indexes both.
 */
#include "zangui/plot/pieplot.h"

#include "zangui/plot/piemarker.h"
#include "zangui/plot/plotlayout.h"

#include <qwt_legend.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace ZanGui {

namespace {
constexpr int FullCircle = 360 * 16;
} // namespace

PiePlot::PiePlot(QWidget *parent)
    : QwtPlot(parent), m_marker(new PieMarker)
{
    setAlignCanvasToScales(this, true);
    insertLegend(new QwtLegend, QwtPlot::RightLegend);
    enableAxis(yLeft, false);
    enableAxis(xBottom, false);
    // Attaching puts the marker into the plot's item dictionary, which by default deletes it with
    // the plot.
    m_marker->attach(this);
}

void PiePlot::configurePie(const QVector<Config> &config)
{
    m_config = config;
    m_values.resize(config.size());
    updateMarker();
    replot();
}

void PiePlot::setValues(const QVector<double> &values)
{
    // Sized to the slices: fewer values would make the slices read past them.
    m_values = values;
    m_values.resize(m_config.size());
    updateMarker();
    replot();
}

QColor PiePlot::separatorColor() const
{
    return m_marker->pen().color();
}

void PiePlot::setSeparatorColor(const QColor &colour)
{
    m_marker->setPen(QPen(colour));
}

void PiePlot::updateMarker()
{
    const double total = std::accumulate(m_values.begin(), m_values.end(), 0.0);
    // Written as a negation so that a NaN total also ends here, before the division below.
    if (m_values.isEmpty() || !(total > 0.0)) {
        m_marker->setParts({});
        return;
    }
    QVector<PieMarker::Part> parts(m_config.size());
    QVector<std::pair<int, double>> remainders;
    int spanned = 0;
    for (int i = 0; i < m_config.size(); ++i) {
        const double exact = m_values[i] * FullCircle / total;
        // Truncation leaves a few sixteenths over. Seven equal values have 822.857 each, so 7 *
        // 822 = 5754 and 6 are missing; the first six slices get one more.
        parts[i].span = int(exact);
        parts[i].brush = m_config[i].brush;
        remainders.append({i, exact - parts[i].span});
        spanned += parts[i].span;
    }
    // Stable, so equal remainders are served in slice order.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    for (int missing = FullCircle - spanned, k = 0; missing > 0 && k < remainders.size(); --missing, ++k)
        ++parts[remainders[k].first].span;
    m_marker->setParts(parts);
}

void PiePlot::updateMarkerGeometry()
{
    // The shorter side decides: 400 x 300 with margin 10 gives diameter 280 at (60, 10).
    const int diameter = std::min(width(), height()) - 2 * m_margin;
    m_marker->setGeometry(diameter, QPoint(int(std::lround((width() - diameter) / 2.0)),
                                           int(std::lround((height() - diameter) / 2.0))));
}

void PiePlot::resizeEvent(QResizeEvent *event)
{
    // Set before the base class handles the event, so that its layout and painting find the new
    // geometry.
    updateMarkerGeometry();
    QwtPlot::resizeEvent(event);
}

void PiePlot::showEvent(QShowEvent *event)
{
    updateMarkerGeometry();
    QwtPlot::showEvent(event);
}

} // namespace ZanGui
