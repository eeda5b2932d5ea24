#pragma once

// User presets of the Jov family are patches over a developer preset that the device keeps (the base
// preset): these operations tie the two together. A user preset that does not fit its base raises
// Qel::Pup::UserPresetError (qel/errors.h); a missing tree item surfaces as Zan::ChildNotFoundError.

#include "zan/device/presetinfolist.h"

#include <QString>

namespace Zan {
class DeviceConfigRepo;
class DPreset;
class TIAddr;
} // namespace Zan

namespace Qel::Pup {

// The slot of the base preset named at /device/base/preset-idx: that position, factory bank 0.
Zan::PresetInfoList::Index basePresetIndex(const Zan::DPreset *userPreset);
// Stores the base preset's name and slot position under /device/base.
void setPresetReference(Zan::DPreset *userPreset, const QString &baseName, int position);

// Every structural difference between the user preset and what its base lets the user change, one
// line each; empty when they fit.
QString verifyStructureCompatible(const Zan::DPreset *userPreset, const Zan::DPreset *basePreset);
// Whether user presets made for the installed base preset fit the new one as well.
bool isCompatibleWithRespectToUserPresets(const Zan::DPreset *installedBase, const Zan::DPreset *newBase);

// Resizes the user preset's channels, EQs, filters and limiters to what the base lets the user change.
void adaptStructureToBasePreset(Zan::DPreset *userPreset, const Zan::DPreset *basePreset);
// Overwrites the user preset's values with those of the items they patch in source.
void restoreDefaultValues(Zan::DPreset *userPreset, const Zan::DPreset *source);
// Overwrites the values of one EQ of the user preset (/device/input[i]/eq[k] or /device/output[o]/eq[k])
// with those of the base EQ it patches; UserPresetError, the preset unchanged, when the base has none.
void restoreEqValues(Zan::DPreset *userPreset, const Zan::DPreset *basePreset, const Zan::TIAddr &eqAddress);
// Writes the user preset's values over the items of the base preset they patch. Nothing is written
// when the structures do not fit.
void applyToBasePreset(const Zan::DPreset *userPreset, Zan::DPreset *basePreset);
// Makes the user-controllable flags of the base's output EQs and filters follow their output's
// "iirs-configurable" flag, as the device reads them.
void prepareBasePresetForPatching(Zan::DPreset *basePreset, const Zan::DeviceConfigRepo *repository);

// Whether the user may choose the input of presets built on this base preset: one of its inputs takes
// a "User" input type (Qel::UserInputs), which the device's input setting selects. False without a preset.
bool hasSelectableInput(const Zan::DPreset *basePreset);

// "Preset yy-MM-dd HH:mm" with the current local time.
QString dateTimeBasedPresetNamingSuggestion();

} // namespace Qel::Pup
