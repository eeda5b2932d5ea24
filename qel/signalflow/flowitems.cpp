/*
 * Looks up preset children through childOf, so that a null item or an absent child leads to a
 * null, fallback or false result.
 */
#include "qel/signalflow/flowitems_p.h"

#include "zan/preset/treeitem.h"

#include <cmath>

namespace Qel {

const Zan::TreeItem *childOf(const Zan::TreeItem *item, const QString &tag, int index)
{
    return item ? item->childOrNull(tag, index) : nullptr;
}

double numberOr(const Zan::TreeItem *item, const QString &tag, double fallback)
{
    const Zan::TreeItem *child = childOf(item, tag);
    if (!child)
        return fallback;
    bool ok = false;
    // Text that is no number clears ok; "nan" and "inf" do parse and are caught by isfinite.
    const double value = child->data().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

bool flagOf(const Zan::TreeItem *item, const QString &tag)
{
    const Zan::TreeItem *child = childOf(item, tag);
    return child && child->data().toBool();
}

} // namespace Qel
