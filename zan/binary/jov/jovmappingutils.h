#pragma once

// Steps shared by the developer and the user-preset mapper of the Jov family.

#include "zan/common/records.h"

#include <QString>

#include <functional>

namespace Zan {
class DPreset;
class PresetDescription;
class TreeItem;
} // namespace Zan

namespace JovBin {

class DeviceBlock;
class InputBlock;
class OutputBlock;

namespace Detail {

using BiquadSlot = std::function<Zan::tBiquad *(int)>;

// The child's value as a boolean; false when the item kind has no such child.
bool flagOf(const Zan::TreeItem *item, const QString &tag);
// Sets the child from its code when the item kind has it; images of descriptions without it skip it.
void importCodeIfPresent(Zan::TreeItem *item, const QString &tag, int code);
void setFlagIfPresent(Zan::TreeItem *item, const QString &tag, bool on);

// Writes bit i of the link byte from /device/stereo-link[i].
void writeStereoLinks(const Zan::DPreset *preset, DeviceBlock &device);
// Resizes /device/stereo-link to nInputs - 1 and fills it from the link byte; a description without
// stereo links is left alone.
void readStereoLinks(Zan::DPreset *preset, const DeviceBlock &device, int nInputs);

// Replaces the channel's "eq" children by the slots that are marked valid and as an EQ.
void readEqSlots(Zan::TreeItem *channel, int nSlots, const BiquadSlot &slot);

// Throws TreeExportFailure when a channel needs more slots of a kind than its record has: they
// would overwrite the neighbouring record's.
void requireRoom(int needed, int available, const QString &what);

// Stores a plain input field (delay, gain, mute, phase inversion, input type); false for other tags.
bool writeInputField(const Zan::TreeItem *child, InputBlock &block);

// Replaces the output's "filter" children by the valid ones among the description's filter records.
void readFilterRecords(const Zan::PresetDescription *description, Zan::TreeItem *output, const OutputBlock &block);

// The EQ slots a crossover filter occupies.
int filterSectionCount(int order);

// Writes count sections of the filter from slot 0 of the getter on: valid, active where the filter's
// cascade (designed at 48 kHz when active) has the section, with its frequency, quality and type.
void writeFilterSections(const Zan::PresetDescription *description, const Zan::TreeItem *filter, bool active,
                         bool special, int count, const BiquadSlot &slot);

} // namespace Detail
} // namespace JovBin
