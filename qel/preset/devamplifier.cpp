/*
 * Answers questions about the amplifier behind a developer preset by combining the preset's
 * context with the amplifier characteristic. The readers go through ampCharacteristicOrDefault, so
 * the limits and levels can still be worked out from the device type when the context holds no
 * characteristic. The level functions build on one another: readDacOut_dBu gives the converter
 * level, and the total gain and full-scale output add the external gain to it. Two functions write
 * the hardware routing and channel mapping into the preset, and writeDacOut is the inverse of
 * readDacOut_dBu. No state is kept here between calls.
 */
#include "qel/preset/devamplifier.h"

#include "qel/devicetypeids.h"
#include "qel/preset/dcruniversal.h"
#include "qel/preset/devoutputs.h"
#include "qel/preset/presettypeids.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qel {
namespace Dev {

namespace {

using namespace Zan::Tags;
using Zan::TIAddr;

// The voltage at 0 dBu. A maxv of 7.746 with a correction of 1 therefore reads as 20 dBu.
constexpr double ZeroDbuV = 0.7746;
constexpr double DbToNeper = 0.1151292546497023; // exp(x * this) == 10^(x / 20)
// Added to a level in dBu, this gives dBV: 20 dBu is about 17.78 dBV.
constexpr double DbuToDbv = -2.218487487657987;
constexpr quint64 LargeFirHwFeature = 0x100;

const TIAddr DeviceAddress{DeviceTag};

// The context's characteristic, or the one of its device type: a context need not hold one, and
// workers call these readers on whatever preset they are given.
Zan::AmplifierCharacteristic ampCharacteristicOrDefault(const Zan::DPreset *preset)
{
    const Zan::AmplifierCharacteristic *characteristic = getAmpCharacteristic(preset);
    // Returned by value, because the fallback is a temporary that no pointer could outlive.
    return characteristic ? *characteristic : Zan::AmplifierCharacteristic(getCtxDti(preset));
}

double extgain(const Zan::DPreset *preset, const TIAddr &output)
{
    return preset->readValue(output.child(ExtGainTag)).toDouble();
}

} // namespace

const Zan::AmplifierCharacteristic *getAmpCharacteristic(const Zan::DPreset *preset)
{
    const TIAddr address{ContextTag, AmplifierCharacteristicTag};
    return preset->readValue(address).value<const Zan::AmplifierCharacteristic *>();
}

Zan::DeviceTypeId getCtxDti(const Zan::DPreset *preset)
{
    return Zan::DeviceTypeId(preset->readValue(TIAddr{ContextTag, DeviceTypeIdTag}).toUInt());
}

quint64 getRequiredHwFeatures(const Zan::DPreset *preset)
{
    static const TIAddr address{ContextTag, RequiredHwFeaturesTag};
    return preset->readValue(address).toULongLong();
}

int nOutputsMax(const Zan::DPreset *preset)
{
    return nOutputsMax(*preset->presetDescription(), ampCharacteristicOrDefault(preset));
}

int nOutputsMax(const Zan::PresetDescription &description, const Zan::AmplifierCharacteristic &characteristic)
{
    return std::min(characteristic.nOutputsMax(), description.nMaxChildren(DeviceTag, OutputTag));
}

int nMaxFirTapsForPreset(const Zan::DPreset *preset)
{
    // The type is tested before the device, so a crossover preset gets no device limit whatever
    // its context says. Callers that need a finite bound combine this with MaxDesignableFirTaps.
    if (Zan::DeviceConfigRepo::presetTypeId(preset) == Pti::CrossoverPreset)
        return std::numeric_limits<int>::max();
    const Zan::DeviceTypeId dti = getCtxDti(preset);
    if (dti == Dti::Kt5)
        return 5200;
    // Both conditions count: the device type must come in hardware versions, and the preset must
    // itself require the large-FIR feature. Otherwise the 2048 below applies.
    if (DCRUniversal::hasHwVersions(dti) && (getRequiredHwFeatures(preset) & LargeFirHwFeature))
        return 5632;
    return 2048;
}

void configureHardwareOutputs(Zan::DPreset *preset)
{
    const Zan::PresetDescription *description = preset->presetDescription();
    if (!description->hasAddress(DeviceAddress.child(HardwareOutputTag)))
        return;
    const Zan::AmplifierCharacteristic characteristic = ampCharacteristicOrDefault(preset);
    const Zan::AmplifierCharacteristic::OutRouting routing = characteristic.hwOutRouting();
    // Without a routing only the number of hardware outputs is set; their map and inversion values
    // are not written here.
    if (routing.isEmpty()) {
        preset->setNChildren(DeviceAddress, HardwareOutputTag,
                             std::min(characteristic.nOutputsMax(),
                                      description->nMaxChildren(DeviceTag, HardwareOutputTag)));
        return;
    }
    // The array is sized first, so that each index written in the loop exists.
    preset->setNChildren(DeviceAddress, HardwareOutputTag, routing.size());
    for (int i = 0; i < routing.size(); ++i) {
        const TIAddr hardwareOutput = DeviceAddress.child(HardwareOutputTag, i);
        preset->writeValue(hardwareOutput.child(OutputMapTag), routing.at(i).first, false);
        preset->writeValue(hardwareOutput.child(PhaseInversionTag), routing.at(i).second, false);
    }
}

void generateDefaultKt5ChannelMapping(Zan::DPreset *preset)
{
    const int c = preset->nChildren(DeviceAddress, OutputMapTag);
    const int n = Zan::TreeItemAddressHelper::nOutputs(preset);
    // Right-aligns the outputs. With c = 4 entries and n = 2 outputs, n - c + i runs -2, -1, 0, 1
    // and is stored as -1, -1, 0, 1, where -1 marks an entry without an output.
    for (int i = 0; i < c; ++i)
        preset->writeValue(DeviceAddress.child(OutputMapTag, i), std::max(n - c + i, -1), false);
}

double readDacOut_dBu(const Zan::DPreset *preset, const TIAddr &output)
{
    const Zan::AmplifierCharacteristic characteristic = ampCharacteristicOrDefault(preset);
    const TIAddr maxv = output.child(MaxVTag);
    // The stored maxv is uncorrected, so the model's correction is multiplied in before the
    // conversion to dBu.
    if (preset->hasAddress(maxv))
        return 20 * std::log10(preset->readValue(maxv).toDouble() * characteristic.maxVCorrection() / ZeroDbuV);
    return characteristic.dacOut_dBu(realOutputPosition(preset, output));
}

void writeDacOut(Zan::DPreset *preset, const TIAddr &output, double level_dBu)
{
    // Divides by the correction that readDacOut_dBu multiplies in, so a level written here reads
    // back the same apart from rounding. 20 dBu with a correction of 1 stores about 7.746.
    const double correction = ampCharacteristicOrDefault(preset).maxVCorrection();
    preset->writeValue(output.child(MaxVTag), std::exp(level_dBu * DbToNeper) * ZeroDbuV / correction,
                       false);
}

double readAdcIn_dBu(const Zan::DPreset *preset)
{
    const TIAddr adcIn{ContextTag, AdcInDbuTag};
    if (preset->hasAddress(adcIn))
        return preset->readValue(adcIn).toDouble();
    return ampCharacteristicOrDefault(preset).adcInDefault_dBu();
}

double totalGain_dB(const Zan::DPreset *preset, const TIAddr &output)
{
    // Uses the device's default input level, not readAdcIn_dBu, so an input level set in the
    // context does not change this gain. External gain 32, input 20 and converter 18 give 32 - 20
    // + 18 = 30 dB.
    return extgain(preset, output) - ampCharacteristicOrDefault(preset).adcInDefault_dBu()
           + readDacOut_dBu(preset, output);
}

double totalOut0dBFS_dBV(const Zan::DPreset *preset, const TIAddr &output)
{
    // Starts from digital full scale, so no input converter level enters. External gain 32 and
    // converter 18 give about 47.78 dBV.
    return extgain(preset, output) + readDacOut_dBu(preset, output) + DbuToDbv;
}

} // namespace Dev
} // namespace Qel
