/*
 * Passes the highlight from one item to the next, switching the old one off first.
 */
#include "app/system/views/hoverhighlight.h"

#include "qel/store/abstractpersistentobject.h"

void HoverHighlight::set(const std::shared_ptr<ScenarioPlotItem> &item)
{
    const std::shared_ptr<ScenarioPlotItem> old = m_item.lock();
    // The same item again, or none after none, makes no highlight calls.
    if (item == old)
        return;
    if (old)
        old->setHighlight(false);
    m_item = item;
    if (item)
        item->setHighlight(true);
}

QObject *HoverHighlight::object() const
{
    const std::shared_ptr<ScenarioPlotItem> item = m_item.lock();
    return item ? item->object() : nullptr;
}
