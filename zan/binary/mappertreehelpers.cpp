/*
 * Looks up values in a preset tree and refits an item's children to the records of an image.
 * Nothing is kept between calls; the modifying helpers change the given item in place.
 */
#include "zan/binary/mappertreehelpers.h"

#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

#include <QVector>
#include <QtAlgorithms>

#include <numeric>

namespace Zan {

int nInputs(const DPreset *preset)
{
    return preset->nChildren(TIAddr{DeviceTag}, InputTag);
}

QString deviceName(const DPreset *preset)
{
    return preset->readValue(deviceNameAddress()).toString();
}

Inputtype inputtypeOfItem(const TreeItem *item, int i)
{
    const int value = item->childData(InputTypeTag, i).toInt();
    // Negative values are as foreign to the enumeration as those past its end.
    if (value < 0 || value >= 26)
        throw TreeItemDataOutOfRange(QString::number(value), InputTypeTag);
    return Inputtype(value);
}

void deleteChildrenWithTag(TreeItem *item, const QString &tag)
{
    qDeleteAll(item->childrenByXmlTag(tag)); // each leaves its parent's list as it goes
}

void readIntoFreshChildren(TreeItem *item, const QString &tag, int count, const std::function<bool(int)> &isValid,
                           const std::function<void(TreeItem *, int)> &read)
{
    const QList<TreeItem *> defaults = item->childrenByXmlTag(tag);
    // Counts accepted records only, so a rejected one leaves no gap: if just records 0 and 2 are
    // valid, record 2 fills the second child.
    int used = 0;
    for (int i = 0; i < count; ++i) {
        if (!isValid(i))
            continue;
        TreeItem *child = used < defaults.size() ? defaults.at(used) : item->createChild(tag);
        ++used;
        read(child, i);
    }
    // Empty when the defaults were all filled, so nothing is deleted after children had to be
    // created.
    qDeleteAll(defaults.mid(used));
    // The identity order keeps the children's sequence; the call serves to move them behind the
    // others.
    QVector<int> order(used);
    std::iota(order.begin(), order.end(), 0);
    item->reorderChildrenOfTag(tag, order);
}

} // namespace Zan
