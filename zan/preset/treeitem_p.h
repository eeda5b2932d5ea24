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

} // namespace Zan::TreeItemDetail
