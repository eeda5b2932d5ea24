#pragma once

#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"

#include <memory>
#include <vector>

namespace Zan::TreeItemDetail {

// Owns new items until they are handed to a tree, so a failure half-way leaves nothing behind.
using NewItems = std::vector<std::unique_ptr<TreeItem>>;

// Children are looked up by tag on every access; compared in place, not through a copy.
inline bool hasTag(const TreeItem *item, const QString &tag)
{
    const QString &own = item->description()->xmlTag();
    return own.size() == tag.size() && own == tag; // most siblings differ in length: no call
}

// Whether building the default children of an item of this kind (TreeItem(kind, true)) would refuse
// one somewhere in the subtree, as a description that asks for more children than it allows does.
// Walks the descriptions, not a tree: each kind is checked once.
bool defaultChildrenRefused(const TreeItemDescription *kind);

} // namespace Zan::TreeItemDetail
