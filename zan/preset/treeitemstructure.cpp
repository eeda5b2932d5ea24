// How a tree item's children follow its description: the defaults it starts with and the
// correction of a tree read from elsewhere.
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitem_p.h"

#include "zan/common/logging.h"
#include "zan/preset/treeitemdescription.h"

#include <QDebug>
#include <QVarLengthArray>

#include <QSet>

#include <algorithm>

namespace Zan {

using TreeItemDetail::hasTag;
using TreeItemDetail::NewItems;

namespace {

// The default children of connection j's kind that the connections before it add, and the maximum
// mayAdd holds them to: that of the first connection to the kind, which counts every child of it.
int defaultsBefore(const QVector<TreeItemConnection> &connections, int j, int *maxElements)
{
    const TreeItemDescription *kind = connections.at(j).child;
    *maxElements = connections.at(j).maxElements;
    int count = 0;
    bool first = true;
    for (int k = 0; k < j; ++k) {
        if (connections.at(k).child != kind)
            continue;
        if (first)
            *maxElements = connections.at(k).maxElements;
        first = false;
        count += std::max(connections.at(k).minElements, 0);
    }
    return count;
}

} // namespace

// Each connection's child minElements times, connections in order, refused as createChildInternal
// refuses them. A read builds every item this way, so the count mayAdd takes is kept as the loop
// goes (only the defaults made here are children yet) instead of being counted again per child.
void TreeItem::addDefaultChildren()
{
    const QVector<TreeItemConnection> &connections = m_description->children();
    int total = 0;
    for (const TreeItemConnection &connection : connections)
        total += std::max(connection.minElements, 0);
    if (total == 0)
        return;
    m_childItems.reserve(total);
    for (int j = 0; j < connections.size(); ++j) {
        const TreeItemConnection &connection = connections.at(j);
        if (connection.minElements <= 0)
            continue;
        Q_ASSERT(connection.child);
        int maxElements = 0;
        int count = defaultsBefore(connections, j, &maxElements);
        for (int i = 0; i < connection.minElements; ++i, ++count) {
            if (count >= maxElements) {
                createChildInternal(connection.child); // refuses it, with its message
                continue;
            }
            m_childItems.append(new TreeItem(connection.child, true, this));
        }
    }
}

namespace {

// The counts addDefaultChildren keeps: true when it would refuse a default child of kind itself.
bool refusesOwnDefaultChild(const TreeItemDescription *kind)
{
    const QVector<TreeItemConnection> &connections = kind->children();
    for (int j = 0; j < connections.size(); ++j) {
        const TreeItemConnection &connection = connections.at(j);
        if (connection.minElements <= 0)
            continue;
        int maxElements = 0;
        if (defaultsBefore(connections, j, &maxElements) + connection.minElements > maxElements)
            return true;
    }
    return false;
}

} // namespace

bool TreeItemDetail::defaultChildrenRefused(const TreeItemDescription *kind)
{
    QSet<const TreeItemDescription *> seen{kind};
    QVector<const TreeItemDescription *> pending{kind};
    while (!pending.isEmpty()) {
        const TreeItemDescription *next = pending.takeLast();
        if (refusesOwnDefaultChild(next))
            return true;
        for (const TreeItemConnection &connection : next->children()) {
            if (connection.minElements > 0 && connection.child && !seen.contains(connection.child)) {
                seen.insert(connection.child);
                pending.append(connection.child);
            }
        }
    }
    return false;
}

void TreeItem::correctStructure()
{
    const QVector<TreeItemConnection> &connections = m_description->children();
    if (connections.isEmpty())
        return;
    // Children counted by tag, as childCountByXmlTag counts them, in one pass: per connection of the
    // first with that tag, a child matched by its kind first and by its tag only when the kind is not
    // connected (an item copied in from a tree of another description family).
    QVarLengthArray<int, 32> counts(connections.size());
    std::fill(counts.begin(), counts.end(), 0);
    for (const TreeItem *item : m_childItems) {
        int group = -1;
        for (int k = 0; k < connections.size() && group < 0; ++k) {
            if (connections.at(k).child == item->m_description)
                group = m_description->firstConnectionWithSameTag(k);
        }
        for (int k = 0; k < connections.size() && group < 0; ++k) {
            if (connections.at(k).child && m_description->firstConnectionWithSameTag(k) == k
                && hasTag(item, connections.at(k).child->xmlTag()))
                group = k;
        }
        if (group >= 0)
            ++counts[group];
    }
    for (int j = 0; j < connections.size(); ++j) {
        const TreeItemConnection &connection = connections.at(j);
        if (!connection.child)
            continue;
        const QString &tag = connection.child->xmlTag();
        int &count = counts[m_description->firstConnectionWithSameTag(j)];
        if (count > connection.maxElements) {
            qCWarning(Zan::lcPreset) << "Too many children of type " << tag << ", found:" << count
                       << ", allowed:" << connection.maxElements << "Ignoring.";
        } else if (count < connection.minElements) {
            qCDebug(Zan::lcPreset) << "Not enough children of type " << tag << ", found: " << count << ", required:"
                                   << connection.minElements << "Correcting.";
            NewItems added;
            for (int i = count; i < connection.minElements; ++i)
                added.emplace_back(new TreeItem(connection.child, true, nullptr));
            for (auto &item : added)
                addChildInternal(item.release());
            count = connection.minElements;
        }
    }
}

void TreeItem::correctStructureRecursively()
{
    // Read-only iteration: a non-const one would give every leaf its own copy of the empty list.
    for (TreeItem *item : qAsConst(m_childItems))
        item->correctStructureRecursively();
    correctStructure();
}

} // namespace Zan
