#pragma once

// Global presets of the logical-channel amplifier for the channel tests.

#include "zan/preset/dpreset.h"

#include <QVector>

#include <memory>

namespace GlobalPresets {

// Four channels, channel n named "ch<n>" with speaker preset ("zel.line", "top", "p<n>"), and one
// output per input reference, output k carrying way ways[k] (0 when ways is shorter).
std::unique_ptr<Zan::DPreset> make(const QVector<int> &inputRefs, const QVector<int> &ways = {});

// Sets a value of output k, or of channel n, past every rule.
void setOutput(Zan::DPreset *preset, int k, const Zan::Tag &tag, const QVariant &value);
void setChannel(Zan::DPreset *preset, int n, const Zan::Tag &tag, const QVariant &value);

} // namespace GlobalPresets
