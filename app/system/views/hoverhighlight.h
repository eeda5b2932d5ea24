#pragma once

#include "app/system/kit/scenarioplotitem.h"

#include <QPointF>

#include <memory>

class QObject;

// The item under the mouse of a view, highlighted while it is there. Held weakly: an item that goes
// with its object ends the highlight.
class HoverHighlight
{
public:
    // An empty item clears the highlight.
    void set(const std::shared_ptr<ScenarioPlotItem> &item);
    std::shared_ptr<ScenarioPlotItem> item() const { return m_item.lock(); }
    // Null when nothing is highlighted or the item or its object went.
    QObject *object() const;

private:
    std::weak_ptr<ScenarioPlotItem> m_item;
};

// The item with the greatest z that contains p; the first of equal z.
template <class Items>
std::shared_ptr<ScenarioPlotItem> topmostItemAt(const Items &items, const QPointF &p)
{
    std::shared_ptr<ScenarioPlotItem> found;
    for (const auto &item : items)
        if (item->contains(p) && (!found || item->z() > found->z()))
            found = item;
    return found;
}
