#pragma once

#include "zan/device/presetinfolist.h"
#include "zan/protocol/tpresetlibraryversioninfo.h"

#include <QVector>

#include <optional>

namespace Qel {

// Where the presets of a preset-library upload go on the device and the version bytes sent with them.
struct PresetLibSlots
{
    QVector<Zan::PresetInfoList::Index> factorySlots; // user-preset flag 1
    QVector<Zan::PresetInfoList::Index> crossoverSlots; // user-preset flag 0
    Zan::tPresetLibraryVersionInfo versionInfo; // 4, version, 0, 0
};

// The most presets one list can place in the reserved banks.
constexpr int MaxPresetLibSlots = 4079;

// Each list fills the reserved banks 16 to 31 from position 1 of bank 16 on (MaxPresetLibSlots at most). Throws
// Qel::TooManyPresetsError when a list does not fit, Qel::PresetLibMissingError without a version and
// Qel::InconsistentPresetLibError for a version that one byte cannot carry.
PresetLibSlots presetLibSlots(int nFactoryPresets, int nCrossoverPresets, std::optional<int> libraryVersion);

} // namespace Qel
