#pragma once

// Preset trees for round-trip tests: fill every value off its default, then compare what came back.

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

// Equal values; doubles within 1e-6, float vectors element by element.
bool sameValue(const QVariant &a, const QVariant &b);

// Compares the subtrees tag by tag (children of one tag in order), skipping the tags in lost, and
// appends one line per differing value or child count, named by its path below path.
void compareTrees(const Zan::TreeItem *a, const Zan::TreeItem *b, const QString &path, const QSet<QString> &lost,
                  QStringList &differences);

} // namespace TestTrees
