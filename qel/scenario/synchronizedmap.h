#pragma once

#include "qel/scenario/synchronizer.h"
#include "qel/store/abstractpersistentobject.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Qel {

// The items a view draws for the objects of one class T of a synchronised model: the view makes,
// updates and draws them; the map keeps one item per object and decides when to redraw.
template <class T, class Item>
class SynchronizedMap : public Synchronizer::Map
{
public:
    using Items = std::map<T *, std::shared_ptr<Item>>;

    bool addObject(AbstractPersistentObject *object) override
    {
        T *typed = qobject_cast<T *>(object);
        if (!typed)
            return false;
        std::shared_ptr<Item> item(createItem(typed));
        updateItem(typed, item.get());
        m_items[typed] = std::move(item);
        m_byAddress[typed] = {typed, m_nextSerial++};
        return true;
    }

    int removeObject(const QObject *object) override
    {
        // Found by address only: the object is being destroyed, so it can no longer be cast.
        const auto found = m_byAddress.find(object);
        if (found == m_byAddress.end())
            return 0;
        T *typed = found->second.key;
        m_byAddress.erase(found);
        return int(m_items.erase(typed));
    }

    // The items go in the order they came: a plot finds each item it lets go of by a walk from the
    // first of its kind, which stays short when the oldest goes first.
    bool clearObjects() override
    {
        if (m_items.empty())
            return false;
        std::vector<Entry> order;
        order.reserve(m_byAddress.size());
        for (const auto &entry : m_byAddress)
            order.push_back(entry.second);
        std::sort(order.begin(), order.end(), [](const Entry &a, const Entry &b) { return a.serial < b.serial; });
        m_byAddress.clear();
        for (const Entry &entry : order)
            m_items.erase(entry.key);
        m_items.clear();
        return true;
    }

    void objectKeyChanged(AbstractPersistentObject *object, const QString &key) override
    {
        T *typed = qobject_cast<T *>(object);
        const auto it = m_items.find(typed);
        if (typed && it != m_items.end())
            onItemChanged(typed, it->second.get(), key);
    }

    void refresh(bool force) override
    {
        if (force || !m_replotHeld)
            replot();
    }

    virtual std::unique_ptr<Item> createItem(T *object) = 0;
    virtual void updateItem(T *object, Item *item) = 0;
    virtual void replot() = 0;
    virtual bool isRelevantChange(const QString &) const { return true; }
    virtual void onItemChanged(T *object, Item *item, const QString &key)
    {
        if (!isRelevantChange(key))
            return;
        updateItem(object, item);
        if (!m_replotHeld)
            replot();
    }

    // While held, object changes update their items without redrawing.
    bool isReplotHeld() const { return m_replotHeld; }
    void setReplotHeld(bool held) { m_replotHeld = held; }
    const Items &items() const { return m_items; }

private:
    Items m_items;
    struct Entry
    {
        T *key;
        quint64 serial; // the order of adding
    };
    // Each entry's typed key by the object's QObject address, which removal gets.
    std::unordered_map<const QObject *, Entry> m_byAddress;
    quint64 m_nextSerial = 0;
    bool m_replotHeld = false;
};

} // namespace Qel
