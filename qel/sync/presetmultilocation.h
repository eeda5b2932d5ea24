#pragma once

#include "zan/device/presetinfolist.h"

#include <QVector>

namespace Qel {

// A preset slot on some components of a device: no components means all of them.
struct PresetMultiLocation
{
    Zan::PresetInfoList::Index index;
    QVector<int> components;
};

} // namespace Qel
