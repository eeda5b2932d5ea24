#pragma once

namespace Zan {
class PresetDescription;
}

// A family whose values are plain integers and texts, without value lists or limits, so that
// anything a device image or a hand-edited file may carry reaches the code under test unchanged
// (texts hold the decimal values, which plain doubles would round to their binary step). Under
// /device: "samplerate" and "output", each output with a "filter", one to twenty "eq" and a
// "crossover-fir" child.
void readLooseFamily(Zan::PresetDescription *description);
