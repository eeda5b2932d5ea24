/*
 * Resolves address patterns against presets and copies, compares, reads or writes what they match.
 * The pattern functions ask a preset for the matching addresses or items and then walk those lists
 * in order, so a list is complete before a change to the tree can shift an index. Item copies put
 * clones into the target and leave the source's own items in place. The copy over a pattern is
 * rehearsed on a scratch clone of the target first, while value copies and batch writes go
 * straight to the target.
 */
#include "zan/preset/treeitemaddresshelper.h"

#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <algorithm>
#include <memory>

namespace Zan {
namespace TreeItemAddressHelper {

namespace {

const TIAddr &nUnitsAddress()
{
    static const TIAddr address = TIAddr{Zan::DeviceTag, Zan::NUnitsTag};
    return address;
}

const TIAddr &samplerateAddress()
{
    static const TIAddr address = TIAddr{Zan::DeviceTag, Zan::SampleRateTag};
    return address;
}

// Follows the steps down from root by tag and index; an empty address gives root itself. A step
// without a matching child throws ChildNotFoundError through child(), which is what lets the
// rehearsal in copyItemsB fail early.
TreeItem *itemBelow(TreeItem *root, const TIAddr &address)
{
    TreeItem *item = root;
    for (const TIAddr::Step &step : address)
        item = item->child(step.first, step.second);
    return item;
}

// Removing an item removes its descendants with it, so only the outermost matches are removed,
// each once.
QList<TIAddr> outermostAddresses(const QList<TIAddr> &addresses)
{
    QList<TIAddr> outermost;
    for (int i = 0; i < addresses.size(); ++i) {
        const TIAddr &address = addresses.at(i);
        bool covered = false;
        for (int j = 0; j < addresses.size() && !covered; ++j) {
            const TIAddr &other = addresses.at(j);
            // The last test settles equal addresses, should isDescendantOf count them: with the
            // same address at 0 and 2, entry 0 stays because 2 < 0 is false, and entry 2 is
            // covered by entry 0.
            covered = j != i && address.isDescendantOf(other) && (address != other || j < i);
        }
        if (!covered)
            outermost.append(address);
    }
    return outermost;
}

// sourceAddresses and sourceItems run in parallel: entry i of one belongs to entry i of the other.
// The item pointers still belong to the source's tree and are only cloned from.
struct ItemCopy
{
    QList<TIAddr> removed;         // outermost matched target addresses
    QList<TIAddr> sourceAddresses; // matched source addresses, in match order
    QList<TreeItem *> sourceItems; // the items at sourceAddresses
};

// Removes the matched items below root and appends copies of the source items to their parents.
// A scratch tree is not observed, so its items are deleted at once; a preset's tree goes through
// deferred deletion, which keeps the removed items valid for pointers callers may still hold.
void applyItemCopy(TreeItem *root, const ItemCopy &copy, bool scratch)
{
    QList<TreeItem *> removed;
    for (const TIAddr &address : copy.removed)
        removed.append(itemBelow(root, address)); // all looked up before any index shifts
    for (TreeItem *item : removed) {
        if (scratch) {
            // The destructor takes the item out of its parent's children. As no entry lies below
            // another, this cannot free an item that a later entry points to.
            delete item;
        } else {
            // Detaching comes first: deleteLater alone would leave the item among its siblings
            // until the event loop runs, and the lookups below would still count it.
            item->detachFromTree();
            item->deleteLater();
        }
    }
    for (int i = 0; i < copy.sourceAddresses.size(); ++i) {
        TreeItem *parent = itemBelow(root, copy.sourceAddresses.at(i).parent());
        TreeItem *item = copy.sourceItems.at(i)->clone();
        if (scratch)
            parent->addChildInternal(item);
        else
            parent->addChild(item);
    }
}

} // namespace

void copyItems(const DPreset *source, const TIAddr &sourceAddress, DPreset *target, const TIAddr &targetAddress,
               const QString &tag)
{
    TreeItem *targetItem = target->itemForAddress(targetAddress);
    const TreeItem *sourceItem = source->itemForAddress(sourceAddress);
    targetItem->replaceItemsOfTagWithCopiesOf(tag, sourceItem->childrenByXmlTag(tag));
}

void copyItemsB(const DPreset *source, DPreset *target, const TIBAddr &pattern)
{
    ItemCopy copy;
    copy.removed = outermostAddresses(target->compileAddrs(pattern));
    copy.sourceAddresses = source->compileAddrs(pattern);
    copy.sourceItems = source->itemsForAddress(pattern);
    // When only the source has no match the work goes on: the target's matches are removed and
    // nothing is appended.
    if (copy.removed.isEmpty() && copy.sourceAddresses.isEmpty())
        return;
    // The root has the empty address and no parent, so there is nothing to detach it from or
    // append a copy to.
    const auto isRoot = [](const TIAddr &address) { return address.isEmpty(); };
    if (std::any_of(copy.removed.cbegin(), copy.removed.cend(), isRoot)
        || std::any_of(copy.sourceAddresses.cbegin(), copy.sourceAddresses.cend(), isRoot))
        throw Exception(QStringLiteral("copyItemsB: the root item cannot be replaced"));

    // Rehearse on a copy of the target's tree: a lookup that fails there throws before the
    // target has lost anything.
    {
        // The clone has the same structure, so the target's addresses hold in it too. It is
        // deleted at the end of the block, also when a lookup throws.
        const std::unique_ptr<TreeItem> scratch(target->rootItem()->clone());
        applyItemCopy(scratch.get(), copy, true);
    }
    applyItemCopy(target->rootItem(), copy, false);
}

void copyValuesB(const DPreset *source, DPreset *target, const TIBAddr &pattern)
{
    // The source alone decides the addresses. Nothing is rehearsed here, so values written before
    // a failing write stay in the target.
    for (const TIAddr &address : source->compileAddrs(pattern))
        target->writeValue(address, source->readValue(address), false);
}

int tryCopyItems(const DPreset *source, DPreset *target, const TIBAddr &pattern, const QString &tag)
{
    const QList<TreeItem *> targetItems = target->itemsForAddress(pattern);
    const QList<TreeItem *> sourceItems = source->itemsForAddress(pattern);
    // Pairing stops at the shorter list: with 2 target and 3 source items, two pairs are copied
    // and the result is SourceHadMore.
    const int n = std::min(targetItems.size(), sourceItems.size());
    for (int i = 0; i < n; ++i)
        targetItems.at(i)->replaceItemsOfTagWithCopiesOf(tag, sourceItems.at(i)->childrenByXmlTag(tag));
    if (targetItems.size() == sourceItems.size())
        return CopiedAll;
    return targetItems.size() > sourceItems.size() ? TargetHadMore : SourceHadMore;
}

bool isIdWithRespectToAddrs(const DPreset *a, const DPreset *b, const TIBAddr &pattern)
{
    // Equal address lists are what allows the items to be paired by position below.
    if (a->compileAddrs(pattern) != b->compileAddrs(pattern))
        return false;
    const QList<TreeItem *> itemsA = a->itemsForAddress(pattern);
    const QList<TreeItem *> itemsB = b->itemsForAddress(pattern);
    for (int i = 0; i < itemsA.size(); ++i) {
        if (!areValuesIdentical(itemsA.at(i), itemsB.at(i)))
            return false;
    }
    return true;
}

void removeAddr(DPreset *preset, const TIAddr &address)
{
    Q_ASSERT(!address.isEmpty());
    if (address.isEmpty())
        return; // the root is not a child of anything
    TreeItem *parent = preset->itemForAddress(address.parent());
    parent->removeChild(parent->child(address.last().first, address.last().second));
}

int nUnits(const DPreset *preset)
{
    if (!preset || !preset->hasAddress(nUnitsAddress()))
        return -1;
    bool ok = false;
    // A stored 0 and a value that does not convert both give 0; only -1 tells that the preset or
    // the item is absent.
    const int units = preset->readValue(nUnitsAddress()).toInt(&ok);
    return ok ? units : 0;
}

bool tryWrite(DPreset *preset, const TIAddr &address, const QVariant &value)
{
    if (!preset->hasAddress(address))
        return false;
    preset->writeValue(address, value, false);
    return true;
}

void writeBatch(DPreset *preset, const TIBAddr &pattern, const QVariant &value)
{
    for (const TIAddr &address : preset->compileAddrs(pattern))
        preset->writeValue(address, value, false);
}

bool isAny(const DPreset *preset, const TIBAddr &pattern, const ValuePredicate &predicate)
{
    const QList<QVariant> values = readList(preset, pattern);
    // Without a match there is nothing to test and the result is false.
    return std::any_of(values.cbegin(), values.cend(), predicate);
}

QList<QVariant> readList(const DPreset *preset, const TIBAddr &pattern)
{
    QList<QVariant> values;
    for (const TreeItem *item : preset->itemsForAddress(pattern))
        values.append(item->data());
    return values;
}

TIBAddr allChannels()
{
    static const TIBAddr channels = (TIBAddr{Zan::DeviceTag, Zan::InputTag, Zan::TIBAddr::Wildcard{}}
        << Zan::everyOutput());
    return channels;
}

TreeItem *itemOrNull(const DPreset *preset, const TIAddr &address)
{
    if (!preset || address.isEmpty() || !preset->hasAddress(address))
        return nullptr;
    return preset->itemForAddress(address);
}

quint8 readSamplerateEnum(const DPreset *preset)
{
    const TreeItem *item = preset->itemForAddressOrNull(samplerateAddress());
    if (!item)
        return 0;
    // Keeps the low eight bits, so 3 stays 3 and 256 would become 0. A result of 0 can mean the
    // first list position as well as a missing item; a value without a binary form throws
    // IllegalItemData.
    return quint8(item->binaryValue() & 0xFF);
}

int nOutputs(const DPreset *preset)
{
    static const TIAddr device = TIAddr{Zan::DeviceTag};
    return preset->nChildren(device, Zan::OutputTag);
}

} // namespace TreeItemAddressHelper
} // namespace Zan
