#include "zan/binary/mappertreehelpers.h"

#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"

namespace Zan {

namespace {
const QString DeviceTag = QStringLiteral("device");
}

TIAddr outputItemAddress(int i)
{
    return TIAddr{DeviceTag, QStringLiteral("output"), i};
}

TIAddr inputItemAddress(int i)
{
    return TIAddr{DeviceTag, QStringLiteral("input"), i};
}

int nInputs(const DPreset *preset)
{
    return preset->nChildren(TIAddr{DeviceTag}, QStringLiteral("input"));
}

QString deviceName(const DPreset *preset)
{
    return preset->readValue(TIAddr{DeviceTag, QStringLiteral("name")}).toString();
}

Inputtype inputtypeOfItem(const TreeItem *item, int i)
{
    const QString tag = QStringLiteral("inputtype");
    const int value = item->childData(tag, i).toInt();
    // Negative values are as foreign to the enumeration as those past its end.
    if (value < 0 || value >= 26)
        throw TreeItemDataOutOfRange(QString::number(value), tag);
    return Inputtype(value);
}

} // namespace Zan
