#include "zan/binary/mappertreehelpers.h"

#include "zan/common/exception.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"

namespace Zan {

TIAddr outputItemAddress(int i)
{
    return TIAddr{DeviceTag, OutputTag, i};
}

TIAddr inputItemAddress(int i)
{
    return TIAddr{DeviceTag, InputTag, i};
}

int nInputs(const DPreset *preset)
{
    return preset->nChildren(TIAddr{DeviceTag}, InputTag);
}

QString deviceName(const DPreset *preset)
{
    return preset->readValue(TIAddr{DeviceTag, NameTag}).toString();
}

Inputtype inputtypeOfItem(const TreeItem *item, int i)
{
    const int value = item->childData(InputTypeTag, i).toInt();
    // Negative values are as foreign to the enumeration as those past its end.
    if (value < 0 || value >= 26)
        throw TreeItemDataOutOfRange(QString::number(value), InputTypeTag);
    return Inputtype(value);
}

} // namespace Zan
