#pragma once

#include <qwt_plot_legenditem.h>

#include <functional>
#include <unordered_map>

namespace ZanGui {

// A legend item that knows the order its entries came in, so that many entries can go in one pass with the
// others kept in their order: the layout takes an entry out by a search from its front, and thousands of
// curves leaving one at a time made that quadratic.
class OrderedLegendItem : public QwtPlotLegendItem
{
public:
    void updateLegend(const QwtPlotItem *item, const QList<QwtLegendData> &data) override;
    // Takes out the entries of every item gone() names. The items gone are never followed; the others are
    // asked for their entries again.
    void removeEntries(const std::function<bool(const QwtPlotItem *)> &gone);

private:
    struct Place
    {
        quint64 rank;
        int entries;
    };
    std::unordered_map<const QwtPlotItem *, Place> m_places;
    quint64 m_nextRank = 0;
};

} // namespace ZanGui
