#pragma once

// Small tree look-ups that every binary mapper shares.

#include "zan/common/dspenums.h"
#include "zan/preset/tiaddr.h"

#include <QString>

namespace Zan {

class DPreset;
class TreeItem;

// /device/output[i]
TIAddr outputItemAddress(int i);
// /device/input[i]
TIAddr inputItemAddress(int i);
// The number of "input" children of /device.
int nInputs(const DPreset *preset);
// The value of /device/name as text.
QString deviceName(const DPreset *preset);
// Child "inputtype" number i of the item; a value outside the enumeration throws
// TreeItemDataOutOfRange.
Inputtype inputtypeOfItem(const TreeItem *item, int i);

} // namespace Zan
