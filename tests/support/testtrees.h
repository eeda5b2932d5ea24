#pragma once

// Preset trees for round-trip tests: fill every value off its default, then compare what came back.

#include "zan/preset/floatvector.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Zan {
class TreeItem;
class TreeItemDescription;
} // namespace Zan

namespace TestTrees {

// A legal value of the item's kind that differs from its default; salt varies it between items.
QVariant offDefault(const Zan::TreeItemDescription *description, int salt);

// Sets every leaf value of the subtree off its default, skipping the subtrees of the tags in keep.
void perturb(Zan::TreeItem *item, int &salt, const QSet<QString> &keep = {});

// Sets the value of the tag's index-th child of the item.
void setChild(Zan::TreeItem *item, const QString &tag, const QVariant &value, int index = 0);

// n coefficients from first on, step apart: FIR contents whose every value differs.
FloatVector ramp(int n, float first, float step);

// Equal values; doubles within 1e-6, float vectors element by element.
bool sameValue(const QVariant &a, const QVariant &b);

// Compares the subtrees tag by tag (children of one tag in order), skipping the tags in lost, and
// appends one line per differing value or child count, named by its path below path.
void compareTrees(const Zan::TreeItem *a, const Zan::TreeItem *b, const QString &path, const QSet<QString> &lost,
                  QStringList &differences);

} // namespace TestTrees
