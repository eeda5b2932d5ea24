#pragma once

#include <QtGlobal>

namespace Zan {

class PresetDescription;

// An upper estimate of the largest preset XML document the description allows: every kind at its
// largest count, values at their widest text (float vectors of MaxFloatVectorValues values), and a
// routing connection for every input and output.
qint64 largestPresetXmlBytes(const PresetDescription *description);

// The size bound of a preset document of that description: the largest one with half again as margin,
// and never below minimumBytes.
qint64 presetXmlBoundBytes(const PresetDescription *description, qint64 minimumBytes);

// The longest float vector the devices take (the input FIR filters of 1024 taps).
constexpr int MaxFloatVectorValues = 1024;

} // namespace Zan
