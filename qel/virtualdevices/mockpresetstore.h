#pragma once

#include "zan/device/presetinfolist.h"

#include <QByteArray>

#include <iterator>
#include <map>

namespace Qel {

// Binary preset images of a virtual device by slot, in slot order.
using MockPresetStore = std::map<Zan::PresetInfoList::Index, QByteArray>;

// Position 255, factory, bank 0: what the device plays (Zan::PresetInfoList::ActiveIndex, spelled out:
// its initialisation may come later).
inline const Zan::PresetInfoList::Index MockLiveSlot(255, false, 0);

// Erases the entries of the slots that satisfy which, from a store or a family's list entries.
template <class SlotMap, class Predicate>
void eraseMockSlots(SlotMap &map, const Predicate &which)
{
    for (auto it = map.begin(); it != map.end();)
        it = which(it->first) ? map.erase(it) : std::next(it);
}

} // namespace Qel
