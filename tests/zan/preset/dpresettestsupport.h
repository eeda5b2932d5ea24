#pragma once

#include "zan/preset/presetdescription.h"

#include <memory>

namespace TestFamily {

// A small preset family:
//   configuration -> device (1..1)
//   device -> name (1..1), samplerate (1..1), input (1..4), output (0..8)
//   input  -> gain (1..1), eqtype (1..1)
//   output -> gain (1..1), frequency (1..1)
// gain: double -80..20 dB, factor 10, offset 800; frequency: double 20..20000, factor 2;
// name: QString of at most 22 characters; eqtype: an enumeration Low Pass, High Pass, Bell;
// samplerate: an int value list 44100, 48000.
// minOutputs: the fewest outputs a device has (0 by default).
std::unique_ptr<Zan::PresetDescription> makeDescription(bool hasRoutingMatrix = false,
                                                        const Zan::ModelConfigRepo *repo = nullptr,
                                                        int minOutputs = 0);

// Fills an empty description (of any derived class) as makeDescription does.
void fillDescription(Zan::PresetDescription &description, bool hasRoutingMatrix, int minOutputs = 0);

} // namespace TestFamily
