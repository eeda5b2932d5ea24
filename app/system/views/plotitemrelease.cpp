/*
 * Notes the plot's items that take part in legends, runs release with the plot's signals blocked,
 * and strikes out the survivors, so that the set holds just the items gone. Their entries are then
 * dropped from the legends drawn on the canvas and from the plot's own legend.
 */
#include "app/system/views/plotitemrelease.h"

#include "zangui/plot/orderedlegenditem.h"

#include <qwt_abstract_legend.h>
#include <qwt_legend_data.h>
#include <qwt_plot.h>
#include <qwt_plot_legenditem.h>

#include <algorithm>
#include <unordered_set>

bool releasePlotItems(QwtPlot *plot, const std::function<bool()> &release)
{
    // The addresses of the items gone serve as the legends' keys only: they are never followed.
    std::unordered_set<const QwtPlotItem *> gone;
    for (const QwtPlotItem *item : plot->itemList())
        if (item->testItemAttribute(QwtPlotItem::Legend))
            gone.insert(item);
    const bool wasBlocked = plot->blockSignals(true);
    const bool result = release();
    // Restores the earlier state instead of unblocking, so a caller's own block survives.
    plot->blockSignals(wasBlocked);
    const QwtPlotItemList left = plot->itemList();
    for (const QwtPlotItem *item : left)
        gone.erase(item);
    if (gone.empty())
        return result;

    // An empty data list tells a legend to remove its entry for an item.
    const QList<QwtLegendData> none;
    for (QwtPlotItem *item : left) {
        if (!item->testItemInterest(QwtPlotItem::LegendInterest))
            continue;
        if (item->rtti() == QwtPlotItem::Rtti_PlotLegend) {
            auto *legend = static_cast<QwtPlotLegendItem *>(item);
            if (auto *ordered = dynamic_cast<ZanGui::OrderedLegendItem *>(legend)) {
                ordered->removeEntries([&gone](const QwtPlotItem *p) { return gone.count(p) > 0; });
                continue;
            }
            const QList<const QwtPlotItem *> shown = legend->plotItems();
            // When nothing shown survives, one clearLegend replaces an update per item gone; an
            // empty legend also lands here.
            if (std::all_of(shown.begin(), shown.end(), [&](const QwtPlotItem *p) { return gone.count(p) > 0; })) {
                legend->clearLegend();
                continue;
            }
        }
        for (const QwtPlotItem *p : gone)
            item->updateLegend(p, none);
    }
    if (QwtAbstractLegend *legend = plot->legend())
        for (const QwtPlotItem *p : gone)
            legend->updateLegend(plot->itemToInfo(const_cast<QwtPlotItem *>(p)), none);
    return result;
}
