#pragma once

// Reading the preset items a signal flow is built from, tolerant of items a preset lacks.

#include <QString>

namespace Zan {
class TreeItem;
} // namespace Zan

namespace Qel {

// Null for a null item or a missing child.
const Zan::TreeItem *childOf(const Zan::TreeItem *item, const QString &tag, int index = 0);
// The child's value as a finite number, else fallback.
double numberOr(const Zan::TreeItem *item, const QString &tag, double fallback);
// False for a missing child.
bool flagOf(const Zan::TreeItem *item, const QString &tag);

} // namespace Qel
