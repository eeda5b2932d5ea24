/*
 * Composes fixed addresses from tag constants; an index replaces that of the tag before it, so
 * outputItemAddress(2) gives /device/output[2], with device itself at index 0.
 */
#include "zan/preset/treeaddresses.h"

namespace Zan {

TIAddr deviceNameAddress()
{
    return TIAddr{DeviceTag, NameTag};
}

TIAddr outputItemAddress(int i)
{
    return TIAddr{DeviceTag, OutputTag, i};
}

TIAddr inputItemAddress(int i)
{
    return TIAddr{DeviceTag, InputTag, i};
}

TIAddr outputFirAddress(int i)
{
    return TIAddr{DeviceTag, OutputTag, i, CrossoverFirTag};
}

TIBAddr everyOutput(std::initializer_list<TIBAddr::Part> below)
{
    TIAddr pattern = TIBAddr{DeviceTag, OutputTag, TIBAddr::Wildcard{}}.at(0);
    if (below.size() != 0)
        pattern = pattern.descendant(TIBAddr(below).at(0));
    TIBAddr batch;
    batch << pattern;
    return batch;
}

} // namespace Zan
