#pragma once

#include <QFuture>

#include <memory>

namespace Qel {

class BeamsteeringArray;
class SpeakerSystemSetup;

namespace Kep {

// The beam-steering array of a system setup straight from the speaker library: its cluster's
// placement, the components' radiators (first filter setting), the DSP of its default preset and its
// flat output stacks. Returns once the DSP is built; the future ends with the array, or cancelled when
// a radiator ends cancelled, when a stage throws (the error stays in the future) or when its consumer
// cancels it. When every radiator is in by then, the array is built in the call and the future is
// returned finished. A setup without speaker library ends cancelled at once, logged. Errors building
// the preset and the DSP are thrown here.
QFuture<std::shared_ptr<BeamsteeringArray>> buildBeamsteeringArray(const SpeakerSystemSetup &setup);

} // namespace Kep
} // namespace Qel
