#pragma once

// Folder-internal: the matching of two id sequences with which a model keeps the objects of rows
// that survive a refresh.

#include <QVector>

namespace Qel {

struct MatchingBlock
{
    int oldStart;
    int newStart;
    int length;
    bool operator==(const MatchingBlock &o) const
    {
        return oldStart == o.oldStart && newStart == o.newStart && length == o.length;
    }
};

// The blocks of equal runs, in order, closed by (old size, new size, 0): in each range the longest
// run of equal ids (ties: the smallest old position, then the smallest new one), then the same for
// the parts before and after it; runs that continue each other are merged into one block. Positions of each id in the new
// sequence are looked up through an index, so unique ids cost time in proportion to the lengths,
// not their product.
QVector<MatchingBlock> matchingBlocks(const QVector<int> &oldIds, const QVector<int> &newIds);

} // namespace Qel
