#pragma once

// Steps shared by the Vyk mapper and its Ixo variant.

#include <QString>

#include <functional>

namespace Zan {
class TreeItem;
}

namespace VykBin {

class InputBlock;
class OutputBlock;

// Handles a child tag the common part does not know; returns whether it did.
using ChildCallback = std::function<bool(const QString &tag, const Zan::TreeItem *child)>;

// The common part of writing an input or output item into its record. Throws TreeExportFailure when
// the item has more EQs than the record's biquad slots (they would overwrite the next record's).
void writeInputItem(const Zan::TreeItem *item, InputBlock &block, int nBiquads, const ChildCallback &callback);
void writeOutputItem(const Zan::TreeItem *item, OutputBlock &block, int nBiquads, const ChildCallback &callback);

// Replaces the item's "eq" children by the valid EQ biquads among the first count slots.
void readEqItems(int count, const InputBlock &block, Zan::TreeItem *item);
void readEqItems(int count, const OutputBlock &block, Zan::TreeItem *item);

} // namespace VykBin
