#pragma once

// What a FIR item of a preset holds: its taps (a float vector) or, for a FIR the program designs, their
// count ("taps" of a "crossover-fir"). The readers, the range check and the repair share these rules.

#include <QString>

class QVariant;

namespace Zan {

class TreeItemDescription;

// The most taps a FIR of a preset holds: the FIR design makes no more, and no DSP runs more. A device's
// own, lower limit is the DSP resource check's.
constexpr int MaxFirTaps = 16384;

// Why the value cannot stand in an item of that kind, in the user's words; empty when it can, and for
// every kind that is no FIR item. Taps are finite numbers, none, one (a gain) or an even number of them
// (a FIR the program makes or imports has an even length), at most MaxFirTaps; a tap count lies between
// 1 and MaxFirTaps.
QString firValueProblem(const TreeItemDescription *kind, const QVariant &value);

// The nearest value without a problem: a tap that is no finite number becomes 0, an odd number of taps
// above one gets a tap 0 at the end (as a text import pads it), taps beyond MaxFirTaps are cut off, and a
// tap count is clamped to its range. Any other value is given back as it is.
QVariant firValueRepaired(const TreeItemDescription *kind, const QVariant &value);

} // namespace Zan
