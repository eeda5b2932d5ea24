#pragma once

// Steps shared by the Vyk mapper and its Ixo variant.

#include "zan/binary/vyk/vykfile.h"

#include <QString>

#include <functional>

namespace Zan {
class DPreset;
class FileBlock;
class PresetDescription;
class TreeItem;
struct tHardwareInput;
} // namespace Zan

namespace VykBin {

class InputBlock;
class OutputBlock;

// Handles a child tag the common part does not know; returns whether it did.
using ChildCallback = std::function<bool(const QString &tag, const Zan::TreeItem *child)>;
// Builds the device item of an image; null when the description has no "device".
using TreeBuilder = std::function<Zan::TreeItem *(const Zan::FileBlock &header, const DeviceBlock &record)>;

// The common part of writing an input or output item into its record. Throws TreeExportFailure when
// the item has more EQs than the record's biquad slots (they would overwrite the next record's).
void writeInputItem(const Zan::TreeItem *item, InputBlock &block, int nBiquads, const ChildCallback &callback);
void writeOutputItem(const Zan::TreeItem *item, OutputBlock &block, int nBiquads, const ChildCallback &callback);

// Replaces the item's "eq" children by the valid EQ biquads among the first count slots. The item is a
// channel the read has just created: its "eq" children are still its defaults.
void readEqItems(int count, const InputBlock &block, Zan::TreeItem *item);
void readEqItems(int count, const OutputBlock &block, Zan::TreeItem *item);

// Throws TreeExportFailure when record index position is not below count: writing it would
// overwrite the region that follows.
void requireRecord(int position, int count, const QString &tag);

// Refuses an image the writer did not finish ("File not valid") or whose biquads are precomputed
// ("Biquads already calculated"), builds its device item and puts it into the preset with the
// header's preset type id. Throws TreeImportFailure "Subtree root not found" without a device item.
void readImageIntoPreset(Zan::DPreset *preset, const VykFile &file, const TreeBuilder &build);
// A new device item of the description with its default children; null without a "device" kind.
Zan::TreeItem *newDeviceItem(const Zan::PresetDescription *description);
// Replaces the hardware inputs, inputs and outputs of the device item by the records in use.
// The hardware input type is read into the child inputTypeTag; output children the item kind lacks
// ("gain", "phase-inversion", "ignoredbypowerlimiter") are left out.
void readChannels(Zan::TreeItem *device, const Zan::FileBlock &header, const DeviceBlock &record,
                  const QString &inputTypeTag);

// Sets the header's preset type id and file version, writes the children of /device that both forms
// store alike (inputs, outputs, hardware inputs, name, sample rate, algorithm id and version, power
// limiter), hands the others to callback (a false answer is logged and skipped) and finally marks the
// image complete.
void writeDeviceItem(const Zan::DPreset *preset, VykFile &file, const QString &inputTypeTag,
                     const ChildCallback &callback);
// One hardware input item into its record, the type code taken from the child inputTypeTag.
void writeHardwareInputRecord(const Zan::TreeItem *item, Zan::tHardwareInput *record, const QString &inputTypeTag);

} // namespace VykBin
