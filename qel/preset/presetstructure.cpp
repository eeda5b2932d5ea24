/*
 * Answers whether a slot is the user's to change; structures without a case of their own, such as
 * NoUserPresets, refuse.
 */
#include "qel/preset/presetstructure.h"

#include "qel/preset/xoverpresetids.h"

namespace Qel {

bool isUserModifiablePreset(const Zan::PresetInfoList::Index &index, PresetStructure structure)
{
    switch (structure) {
    case FlatPresetList: return true;
    case PatchedUserPresets: return index.up;
    case BankedPresets: return Amp2::isUserPreset(index);
    default: return false;
    }
}

} // namespace Qel
