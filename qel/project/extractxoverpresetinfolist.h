#pragma once

#include "zan/device/xoverpresetinfolist.h"

namespace Qel {

class PresetListSqlModel;

// The catalogue of the crossover presets of a project's preset list, each located by its row.
// Presets of other types are left out with a warning, as are rows that do not load. Throws
// Zan::DuplicateInfoException when two presets carry the same full id.
Zan::XoverPresetInfoList extractXoverPresetInfoList(const PresetListSqlModel *presets);

} // namespace Qel
