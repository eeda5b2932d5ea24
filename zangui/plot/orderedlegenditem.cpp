#include "zangui/plot/orderedlegenditem.h"

#include <qwt_legend_data.h>

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ZanGui {

void OrderedLegendItem::updateLegend(const QwtPlotItem *item, const QList<QwtLegendData> &data)
{
    if (item) {
        // The layout lays an item's entries in anew, at its end, whenever their number changes.
        const auto found = m_places.find(item);
        if (data.isEmpty()) {
            if (found != m_places.end())
                m_places.erase(found);
        } else if (found == m_places.end() || found->second.entries != data.size()) {
            m_places[item] = {m_nextRank++, data.size()};
        }
    }
    QwtPlotLegendItem::updateLegend(item, data);
}

void OrderedLegendItem::removeEntries(const std::function<bool(const QwtPlotItem *)> &gone)
{
    // Only the items the layout still shows: a place outlives an entry the base class cleared on its own.
    const QList<const QwtPlotItem *> shown = plotItems();
    const std::unordered_set<const QwtPlotItem *> listed(shown.begin(), shown.end());
    std::vector<std::pair<quint64, const QwtPlotItem *>> kept;
    bool anyGone = false;
    for (const auto &[item, place] : m_places) {
        if (!listed.count(item))
            continue;
        if (gone(item))
            anyGone = true;
        else
            kept.emplace_back(place.rank, item);
    }
    if (!anyGone)
        return;
    std::sort(kept.begin(), kept.end());
    clearLegend();
    m_places.clear();
    for (const auto &[rank, item] : kept)
        updateLegend(item, item->testItemAttribute(QwtPlotItem::Legend) ? item->legendData() : QList<QwtLegendData>());
}

} // namespace ZanGui
