#pragma once

// Writers that turn designed filter stacks into the items of a device preset whose outputs carry a
// FIR, EQ bands and band limiters. They keep no state and throw the preset model's errors.

#include "qel/speakers/speakercomponentdescription.h"
#include "zan/common/presettypeid.h"
#include "zan/device/dsdid.h"

namespace Zan {
class DPreset;
class DeviceConfigRepo;
class TIAddr;
class TreeItem;
} // namespace Zan

namespace Qel {

class BeamsteeringArray;
class ChannelFilterStack;
class SpeakerLibrary;

namespace Kep {

// Writes the stack's FIR, its IIR filters (as "filter" children where the output has them, else one
// "eq" band per section), its EQs, its delay in whole samples, the amplifier gain and the DAC level
// into one output item. The stack's own gain, mute and polarity are not written. Counts that the
// output's description cannot hold throw Zan::IllegalChildArraySizeError before anything changes.
void syncChannelFilterStackToVykOutputItem(const ChannelFilterStack *stack, Zan::TreeItem *outputItem);

// Writes impedance, maximum power and the peak and RMS bands into one output item; bands beyond the
// output's limiter children are logged and dropped, unused limiter children switched off.
void syncLimiterToVykOutputItem(const SpeakerComponentDescription::Limiter *limiter, Zan::TreeItem *outputItem);

// The hardware inputs (Dante, AES/EBU, analog, all active) where the device has them, the largest
// allowed hardware-output count, and the pass-through FIR at /device/input/fir.
void writeDefaultInputParametersToPreset(Zan::DPreset *preset);

// Replaces the coefficients of the FIR item at firAddress by the 1024-tap pass-through.
void resetFirFilter(Zan::DPreset *preset, const Zan::TIAddr &firAddress);

// Writes the array's current stacks into /device/output[i]. A stack whose gain, polarity or sub-sample
// delay the outputs cannot carry, or that has no FIR, is logged and written as its FIR form (firize),
// so that the preset sounds like the stack.
void saveBeamFiltersToPreset(const BeamsteeringArray *array, Zan::DPreset *preset);

// Builds a throw-away preset of presetType from one DSP description (default inputs, one output per
// channel with its filter and limiter); throws when that fails: Zan::ConfigurationError for a filter
// that does not resolve, the preset model's errors for a filter that does not fit.
void testBuildDummyPresetForDsp(const SpeakerComponentDescription::Dsp &dsp, const Zan::DeviceConfigRepo *repo,
                                const SpeakerLibrary *library, const DsdId::IdType<DsdId::FiltersetPhantom> &filtersetId,
                                Zan::PresetTypeId presetType);

} // namespace Kep
} // namespace Qel
