#include "qel/store/matchingblocks_p.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace Qel {

namespace {

struct Range
{
    int oldLo, oldHi, newLo, newHi;
};

class Matcher
{
public:
    Matcher(const QVector<int> &oldIds, const QVector<int> &newIds) : m_old(oldIds)
    {
        for (int j = 0; j < newIds.size(); ++j)
            m_newPositions[newIds[j]].push_back(j);
    }

    // The longest run in the range; length 0 when there is none.
    MatchingBlock longest(const Range &r) const
    {
        MatchingBlock best{r.oldLo, r.newLo, 0};
        // Run lengths ending at the previous old position, by new position.
        QHash<int, int> previous;
        QHash<int, int> current;
        for (int i = r.oldLo; i < r.oldHi; ++i) {
            current.clear();
            const auto found = m_newPositions.constFind(m_old[i]);
            if (found != m_newPositions.cend()) {
                const std::vector<int> &positions = *found;
                for (auto j = std::lower_bound(positions.begin(), positions.end(), r.newLo);
                     j != positions.end() && *j < r.newHi; ++j) {
                    const int k = previous.value(*j - 1, 0) + 1;
                    current.insert(*j, k);
                    if (k > best.length)
                        best = MatchingBlock{i - k + 1, *j - k + 1, k};
                }
            }
            std::swap(previous, current);
        }
        return best;
    }

private:
    const QVector<int> &m_old;
    QHash<int, std::vector<int>> m_newPositions;
};

bool allUnique(const QVector<int> &ids)
{
    QSet<int> seen;
    seen.reserve(ids.size());
    for (int id : ids) {
        if (seen.contains(id))
            return false;
        seen.insert(id);
    }
    return true;
}

// The blocks when the shorter sequence is the longer one in its order with rows left out and the
// longer one's ids are unique, as after deletions or insertions alone; nothing otherwise. Every id
// of the shorter then has one place in the longer and the places rise, so each split at a longest
// run leaves the ids on either side to the parts on that side: the blocks are the runs of
// consecutive places, which one pass finds (the longest-run search costs a pass per split).
std::optional<QVector<MatchingBlock>> blocksOfSubsequence(const QVector<int> &oldIds, const QVector<int> &newIds)
{
    const bool deleting = newIds.size() <= oldIds.size();
    const QVector<int> &longer = deleting ? oldIds : newIds;
    const QVector<int> &shorter = deleting ? newIds : oldIds;
    QVector<MatchingBlock> blocks;
    int at = 0; // in longer
    for (int j = 0; j < shorter.size(); ++j, ++at) {
        while (at < longer.size() && longer[at] != shorter[j])
            ++at;
        if (at == longer.size())
            return std::nullopt;
        const int oldAt = deleting ? at : j;
        const int newAt = deleting ? j : at;
        MatchingBlock *last = blocks.isEmpty() ? nullptr : &blocks.last();
        if (last && last->oldStart + last->length == oldAt && last->newStart + last->length == newAt)
            ++last->length;
        else
            blocks.append(MatchingBlock{oldAt, newAt, 1});
    }
    if (!allUnique(longer))
        return std::nullopt;
    blocks.append(MatchingBlock{int(oldIds.size()), int(newIds.size()), 0});
    return blocks;
}

} // namespace

QVector<MatchingBlock> matchingBlocks(const QVector<int> &oldIds, const QVector<int> &newIds)
{
    if (std::optional<QVector<MatchingBlock>> walked = blocksOfSubsequence(oldIds, newIds))
        return *walked;
    const Matcher matcher(oldIds, newIds);
    QVector<MatchingBlock> blocks;
    // Depth first, the part before a run ahead of the run and the part after it, without recursion:
    // an entry is either a range still to split or a block found.
    struct Item
    {
        Range range;
        MatchingBlock block;
        bool isBlock;
    };
    std::vector<Item> stack{{Range{0, int(oldIds.size()), 0, int(newIds.size())}, {}, false}};
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        if (item.isBlock) {
            // Runs that continue each other are one block.
            MatchingBlock *last = blocks.isEmpty() ? nullptr : &blocks.last();
            if (last && last->oldStart + last->length == item.block.oldStart
                && last->newStart + last->length == item.block.newStart)
                last->length += item.block.length;
            else
                blocks.append(item.block);
            continue;
        }
        const Range &r = item.range;
        if (r.oldLo >= r.oldHi || r.newLo >= r.newHi)
            continue;
        const MatchingBlock run = matcher.longest(r);
        if (run.length == 0)
            continue;
        const int oldEnd = run.oldStart + run.length;
        const int newEnd = run.newStart + run.length;
        stack.push_back({Range{oldEnd, r.oldHi, newEnd, r.newHi}, {}, false});
        stack.push_back({{}, run, true});
        stack.push_back({Range{r.oldLo, run.oldStart, r.newLo, run.newStart}, {}, false});
    }
    blocks.append(MatchingBlock{int(oldIds.size()), int(newIds.size()), 0});
    return blocks;
}

} // namespace Qel
