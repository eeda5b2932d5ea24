#pragma once

// The DSPs of the scenario's devices as the acoustic model sees them: DSP amplifiers from their patched
// presets, logical-channel amplifiers from their channels' speaker presets, the virtual matrix with one
// analog and one digital input gain stage per output, and beam-steered systems from their own presets.
// Every filter is built from a preset made for the build, never read later from a live one. A device
// whose preset cannot be turned into a DSP is left out, logged.

#include "qel/simulation/audiosystemroutingbuilder.h"

#include <QVector>

#include <optional>

namespace Qel {

class Amplifier2Object;
class AmplifierObject;
class BeamLoudspeakerSystemObject;
class SpeakerLibrary;
class VirtualMatrixObject;

// fullBuild false leaves the equaliser, filter and FIR sections of the input channels out (outputs keep
// theirs).
AudioSystemRoutingBuilder::DspTable buildDspsForAmplifiers(const QVector<AmplifierObject *> &amplifiers, bool fullBuild);
AudioSystemRoutingBuilder::DspTable buildDspsForAmp2s(const QVector<Amplifier2Object *> &amplifiers,
                                                      const SpeakerLibrary *library, bool fullBuild);
// Empty (logged) without a preset: the scenario then has no subsystems.
AudioSystemRoutingBuilder::VmDSP buildVirtualMatrixDsp(const VirtualMatrixObject *matrix);
// None (logged) without its own preset.
std::optional<Zan::AudioSystem::DSP> buildDspForBeamSystem(const BeamLoudspeakerSystemObject *system, bool fullBuild);

} // namespace Qel
