#pragma once

// What ties a developer preset to the amplifier it is made for, as the preset's context tells it:
// the preset's limits (outputs, FIR taps), the hardware outputs and the Kt5 channel mapping, and the
// levels of an output (converter level, total gain, full-scale output).
//
// The readers are also called from computation workers, each on a preset of its own.

#include "zan/device/vendorid.h"

#include <QtGlobal>

namespace Zan {
class AmplifierCharacteristic;
class DPreset;
class PresetDescription;
class TIAddr;
} // namespace Zan

namespace Qel {
namespace Dev {

// The longest crossover FIR the FIR design computes.
constexpr int MaxDesignableFirTaps = 16384;

// Null when the context holds none.
const Zan::AmplifierCharacteristic *getAmpCharacteristic(const Zan::DPreset *preset);
Zan::DeviceTypeId getCtxDti(const Zan::DPreset *preset);
quint64 getRequiredHwFeatures(const Zan::DPreset *preset);

// The fewer of what the amplifier and the description allow; without a characteristic in the
// context, that of the context's device type.
int nOutputsMax(const Zan::DPreset *preset);
int nOutputsMax(const Zan::PresetDescription &description, const Zan::AmplifierCharacteristic &characteristic);
// The longest FIR the preset's device runs: unlimited for crossover presets (type 4000), else by
// device type and hardware features.
int nMaxFirTapsForPreset(const Zan::DPreset *preset);

// Sizes /device/hardwareoutput to the amplifier and writes its routing where the model has one.
// Nothing for a family without hardware outputs.
void configureHardwareOutputs(Zan::DPreset *preset);
// Maps the preset's outputs, in order, onto the last controller channels.
void generateDefaultKt5ChannelMapping(Zan::DPreset *preset);

// The converter's full-scale level of an output in dBu: from its maxv, or the model's level for
// the output's amplifier channel where the family stores none.
double readDacOut_dBu(const Zan::DPreset *preset, const Zan::TIAddr &output);
// Stores the level as the output's maxv.
void writeDacOut(Zan::DPreset *preset, const Zan::TIAddr &output, double level_dBu);
// The analog input converter's full-scale level in dBu: the context's where it answers one, else the
// device type's default (a first-generation preset's context holds none).
double readAdcIn_dBu(const Zan::DPreset *preset);
// From the analog input at its default level to the amplifier output, in dB.
double totalGain_dB(const Zan::DPreset *preset, const Zan::TIAddr &output);
// The amplifier output at 0 dBFS, in dBV.
double totalOut0dBFS_dBV(const Zan::DPreset *preset, const Zan::TIAddr &output);

} // namespace Dev
} // namespace Qel
