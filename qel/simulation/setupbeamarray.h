#pragma once

#include <QFuture>

#include <memory>

namespace Qel {

class BeamsteeringArray;
class SpeakerSystemSetup;

namespace Kep {

// The beam-steering array of a system setup straight from the speaker library: its cluster's
// placement, the components' radiators (first filter setting), the DSP of its default preset and its
// flat output stacks. The DSP is built on the pool beside the radiators, from a copy of the setup; the
// array is made in the application's thread. The future ends with the array, or cancelled when a
// radiator ends cancelled, when a stage throws (the error stays in the future, building the DSP
// included) or when its consumer cancels it. When every radiator is in at the call, the array is built
// in the call, once the DSP is, and the future is returned finished. A setup without speaker library
// ends cancelled at once, logged. What the default preset refuses before it is built (see
// SpeakerSystemSetup::checkDefaultPresetFits) is thrown here.
QFuture<std::shared_ptr<BeamsteeringArray>> buildBeamsteeringArray(const SpeakerSystemSetup &setup);

} // namespace Kep
} // namespace Qel
