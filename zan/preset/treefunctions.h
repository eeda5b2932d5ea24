#pragma once

// Stateless helpers that read or change preset trees item by item, below the level of addresses:
// DSP resource counts of channels, EQ bands as biquad parameters, subtree comparison, repair of
// illegal values, walking and printing subtrees, and sizing child arrays with "active" flags.

#include "zan/common/dspenums.h"
#include "zan/filters/biquadparam.h"
#include "zan/preset/treetags.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

namespace Zan {

class TreeItem;
class TreeItemDescription;

// The value children of an EQ band ("eq") and of a crossover filter ("filter"), in the order in
// which bands and filters are copied and compared child by child.
extern const std::array<Tag, 5> EqTags;
extern const std::array<Tag, 5> FilterTags;

// An EQ band as the filter code sees it, with the band's "active" flag.
using BiquadParamExt = QPair<BiquadParam, bool>;

using ItemCost = std::function<int(const TreeItem *)>;
using ItemPredicate = std::function<bool(const TreeItem *)>;

// Resource counts.

// Sum over the groups of the largest cost among the group's items (0 for an empty group or when
// every cost is negative). Every index must be a position in items.
int countParallelResources(const QList<TreeItem *> &items, const QList<QSet<int>> &groups, const ItemCost &cost);
// One biquad per active "eq" child and (order + 1) / 2 per active "filter" child.
int nBiquadsForChannel(const TreeItem *channel);
int nActiveAutoEqsForChannel(const TreeItem *channel);
// Sum of "taps" of the active "crossover-fir" children.
int nTaps(const TreeItem *channel);
// Sum of the "delay" child values of all items, active or not.
int countDelaySamples(const QList<TreeItem *> &items);
// True when no item's "active" child is true (also for an empty list).
bool noneActive(const QList<TreeItem *> &items);

// EQ bands.

// The band's "eqtype" child at position; a value outside 0..10 throws TreeItemDataOutOfRange.
Eqtype eqTypeOfItem(const TreeItem *band, int position);
BiquadParamExt toBiquadParamExt(const TreeItem *band);
QVector<BiquadParamExt> toBiquadParamExts(const TreeItem *channel);
// Sets "eqtype", "frequency", "gain", "quality" and "active", each as a change of its own.
void writeBiquadParamExtToItem(const BiquadParamExt &param, TreeItem *band);
// Whether a band's "quality" or "gain" has an effect for the band's EQ type; true for other items.
bool isEqValueMeaningful(const TreeItem *item);
bool areEqsIdentical(const TreeItem *a, const TreeItem *b);

// Trees.

// Whether both subtrees hold the same values along the connections of a's description. Own values
// of items that allow children are not compared.
bool areValuesIdentical(const TreeItem *a, const TreeItem *b);
// The items of the subtree for which the predicate holds, in depth-first pre-order.
QList<TreeItem *> filterSubtree(const TreeItem *root, const ItemPredicate &predicate);
// Gives every item of the subtree whose value is illegal the value its description cleans it to.
void repairRangeViolations(TreeItem *root);
// "tag: value" for a leaf, "tag(child, child, ...)" otherwise.
QString printTreeContent(const TreeItem *item);
// Makes the item have n active children of the tag; below the connection's minimum the surplus
// children are kept inactive, when the child kind has an "active" child.
void setNActiveChildItems(TreeItem *item, const QString &tag, int n);
// Sets b's child of the tag to the value of a's first child of the tag.
void copyChildValue(const TreeItem *a, TreeItem *b, const QString &tag);
// The value rounded to the step that items of the description can store.
double roundToItemAccuracy(double value, const TreeItemDescription *description);

} // namespace Zan
