#pragma once

#include "zan/device/presetinfolist.h"

namespace Qel {

// How a device keeps its presets (Qel::DCRUniversal::presetStructure gives the class of a device).
enum PresetStructure : int {
    FlatPresetList = 0,     // one list, every slot the user's
    PatchedUserPresets = 1, // user presets are patches over a factory base preset
    BankedPresets = 2,      // banks below 16 hold user presets
    NoUserPresets = 3,
};

// Whether the user may change the preset in that slot of a device of that class.
bool isUserModifiablePreset(const Zan::PresetInfoList::Index &index, PresetStructure structure);

} // namespace Qel
