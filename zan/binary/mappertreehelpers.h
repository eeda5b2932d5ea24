#pragma once

// Small tree look-ups that every binary mapper shares.

#include "zan/common/dspenums.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/treeaddresses.h"

#include <QString>

#include <functional>

namespace Zan {

class DPreset;
class TreeItem;

// The number of "input" children of /device.
int nInputs(const DPreset *preset);
// The value of /device/name as text.
QString deviceName(const DPreset *preset);
// Child "inputtype" number i of the item; a value outside the enumeration throws
// TreeItemDataOutOfRange.
Inputtype inputtypeOfItem(const TreeItem *item, int i);
// Deletes the item's children with the tag at once. Only for a tree that a read is still building, whose
// items nobody else holds: TreeItem::removeAllChildrenWithTag defers each deletion for trees others may be
// looking at, which costs one posted event per item.
void deleteChildrenWithTag(TreeItem *item, const QString &tag);
// Reads the records 0 .. count-1 that isValid accepts into children with the tag, in record order, for an
// item the read has just created: its children of that tag are still the defaults new ones would be, so
// they are filled first (building and dropping them is much of a large read), more are created, unused
// ones deleted. The children end up behind the item's others, as new ones would.
void readIntoFreshChildren(TreeItem *item, const QString &tag, int count, const std::function<bool(int)> &isValid,
                           const std::function<void(TreeItem *, int)> &read);

} // namespace Zan
