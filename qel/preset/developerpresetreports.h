#pragma once

// The device-level consistency of a developer preset's crossover type.

namespace Zan {
class DPreset;
}

namespace Qel {

// Whether every output is set up as the crossover type (/device/xover-type) demands; false, with a
// critical log line, for a type outside the known ones. An ir-windowing value outside its list
// throws TreeItemDataOutOfRange for the FIR types.
bool checkXoverTypeConsistency(const Zan::DPreset *preset);

} // namespace Qel
