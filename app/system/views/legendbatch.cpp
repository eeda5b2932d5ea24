/*
 * Gathers legend changes and delivers them when the outermost batch ends. That batch registers
 * itself in s_current, which Quiet, note and forget work on; an inner batch only sees that there
 * is one and does nothing. At the end tell goes through the noted items in order.
 */
#include "app/system/views/legendbatch.h"

#include <QHash>

#include <qwt_abstract_legend.h>
#include <qwt_legend_data.h>
#include <qwt_plot.h>
#include <qwt_plot_item.h>

LegendBatch *LegendBatch::s_current = nullptr;

LegendBatch::LegendBatch()
    : m_outer(s_current)
{
    if (!m_outer)
        s_current = this;
}

LegendBatch::~LegendBatch()
{
    if (m_outer)
        return;
    // Cleared before telling, so that a change made in response goes Qwt's usual way and does not
    // add to the list being walked.
    s_current = nullptr;
    tell();
}

LegendBatch::Quiet::Quiet(QwtPlot *plot)
{
    if (!s_current || !plot)
        return;
    m_plot = plot;
    // The former state is kept for nesting: an inner Quiet finds the plot blocked and leaves it
    // so.
    m_wasBlocked = plot->blockSignals(true);
}

LegendBatch::Quiet::~Quiet()
{
    if (m_plot)
        m_plot->blockSignals(m_wasBlocked);
}

void LegendBatch::note(QwtPlotItem *item)
{
    if (!s_current || !item || s_current->m_noted.contains(item))
        return;
    s_current->m_noted.insert(item);
    s_current->m_items.append(item);
}

void LegendBatch::forget(const QwtPlotItem *item)
{
    // If a new item at this address is noted later, m_items holds the address twice; tell handles
    // the first entry and skips the second.
    if (s_current)
        s_current->m_noted.remove(item);
}

// What QwtPlot::updateLegend(item) and its legend items' slot do for one item, with the walk over the
// plot's items made once per plot instead of once per item.
void LegendBatch::tell()
{
    QHash<QwtPlot *, QwtPlotItemList> listeners;
    for (QwtPlotItem *item : qAsConst(m_items)) {
        // Told once; gone meanwhile (its address perhaps another's since): left out.
        if (!m_noted.remove(item))
            continue;
        QwtPlot *plot = item->plot();
        if (!plot)
            continue;
        auto found = listeners.find(plot);
        if (found == listeners.end()) {
            QwtPlotItemList interested;
            for (QwtPlotItem *other : plot->itemList())
                if (other->testItemInterest(QwtPlotItem::LegendInterest))
                    interested.append(other);
            found = listeners.insert(plot, interested);
        }
        // An empty list takes the item's entry out of the legend.
        const QList<QwtLegendData> data =
            item->testItemAttribute(QwtPlotItem::Legend) ? item->legendData() : QList<QwtLegendData>();
        for (QwtPlotItem *listener : qAsConst(*found))
            listener->updateLegend(item, data);
        if (QwtAbstractLegend *legend = plot->legend())
            legend->updateLegend(plot->itemToInfo(item), data);
    }
    m_items.clear();
    m_noted.clear();
}
