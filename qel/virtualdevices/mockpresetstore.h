#pragma once

#include "zan/device/presetinfolist.h"

#include <QByteArray>

#include <map>

namespace Qel {

// Binary preset images of a virtual device by slot, in slot order.
using MockPresetStore = std::map<Zan::PresetInfoList::Index, QByteArray>;

} // namespace Qel
