#pragma once

#include "qel/scenario/synchronizer.h"
#include "qel/store/abstractpersistentobject.h"

#include <map>
#include <memory>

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
        return true;
    }

    int removeObject(const QObject *object) override
    {
        // Compared by address only: the object is being destroyed.
        int removed = 0;
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (static_cast<const QObject *>(it->first) == object) {
                it = m_items.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        return removed;
    }

    void clearObjects() override { m_items.clear(); }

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
    bool m_replotHeld = false;
};

} // namespace Qel
