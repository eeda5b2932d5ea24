#pragma once

// What the apply page writes into a channel when the dialog is accepted with an IIR choice.

namespace Zan {
class DPreset;
class TIAddr;
class TreeItem;
} // namespace Zan

// Writes the "eq" children of scratchInput, in order, into the channel's existing EQ items of the
// preset: "active", "eqtype", "frequency", "gain" and "quality", uncleaned. EQ items beyond the
// scratch's are switched off with their other values kept; scratch EQs beyond the channel's count
// are dropped, the channel's count never changes. A value the preset refuses switches that EQ item
// off (its other values stay as far as they were written); the result is then false.
bool applyAutoEqWriteIirToChannel(const Zan::TreeItem *scratchInput, Zan::DPreset *preset, const Zan::TIAddr &channel);
