#pragma once

#include "zan/common/presettypeid.h"

// The preset types the program tells apart by number.
namespace Qel::Pti {

// The crossover presets of speaker definitions and catalogues.
constexpr Zan::PresetTypeId CrossoverPreset = 4000;
// The global preset of amplifiers with logical channels, and the speaker preset of one channel.
constexpr Zan::PresetTypeId GlobalPreset = 4001;
constexpr Zan::PresetTypeId ChannelPreset = 4003;

} // namespace Qel::Pti
