/*
 * Compares a developer preset with the amplifier characteristic in its context and collects the
 * differences as reports, changing nothing. The checks run from coarse to fine: preset type,
 * hardware outputs, number of real outputs, then the values of each real output. A coarse mismatch
 * that would make the finer comparison meaningless or out of range ends the check early.
 * AmplifierMismatch marks a wrong type or count, Inconsistency a single value that differs.
 */
#include "qel/preset/devamplifierchecks.h"

#include "qel/preset/dcruniversal.h"
#include "qel/preset/devamplifier.h"
#include "qel/preset/devoutputs.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetdescription.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <algorithm>

namespace Qel {

namespace {

using namespace Zan::Tags;
using Zan::PresetErrorReport;
using Zan::TIAddr;

} // namespace

QList<Zan::PresetErrorReport> checkAmplifierCharacteristicConsistency(const Zan::DPreset *preset)
{
    const Zan::AmplifierCharacteristic *characteristic = Dev::getAmpCharacteristic(preset);
    if (!characteristic)
        return {};
    const TIAddr ctx{ContextTag, AmplifierCharacteristicTag};
    QList<PresetErrorReport> reports;
    const auto report = [&reports, &ctx](qint32 kind, const TIAddr &address) { reports.append({kind, {ctx, address}}); };

    const TIAddr device{DeviceTag};
    // The later checks compare counts and values that presume the matching preset type, so a
    // mismatch ends the check here.
    if (preset->presetTypeId() != DCRUniversal::developerPresetIdByDeviceId(characteristic->deviceTypeId)) {
        report(PresetErrorReport::AmplifierMismatch, device);
        return reports;
    }

    const TIAddr hardwareOutputs = device.child(HardwareOutputTag);
    const Zan::AmplifierCharacteristic::OutRouting routing = characteristic->hwOutRouting();
    if (!routing.isEmpty()) {
        // The wildcard collects one tag over the hardware outputs as a list, so that entry k can
        // be set against routing entry k.
        const auto read = [preset](const Zan::Tag &tag) {
            return Zan::TreeItemAddressHelper::readList(
                preset, Zan::TIBAddr{DeviceTag, HardwareOutputTag, Zan::TIBAddr::Wildcard{}, tag});
        };
        const QList<QVariant> maps = read(OutputMapTag);
        const QList<QVariant> inversions = read(PhaseInversionTag);
        // Both lists must have the routing's length before the loop below may index them with k.
        if (maps.size() != routing.size() || inversions.size() != routing.size()) {
            report(PresetErrorReport::AmplifierMismatch, hardwareOutputs);
        } else {
            for (int k = 0; k < routing.size(); ++k) {
                if (maps.at(k).toInt() != routing.at(k).first || inversions.at(k).toBool() != routing.at(k).second)
                    report(PresetErrorReport::Inconsistency, device.child(HardwareOutputTag, k));
            }
        }
    } else if (preset->presetDescription()->hasAddress(hardwareOutputs)) {
        // The same minimum that configureHardwareOutputs uses for a model without routing; the two
        // must stay in step, or freshly configured presets would be reported.
        const int expected = std::min(preset->presetDescription()->nMaxChildren(DeviceTag, HardwareOutputTag),
                                      characteristic->nOutputsMax());
        if (preset->itemForAddress(device)->childrenByXmlTag(HardwareOutputTag).size() != expected)
            report(PresetErrorReport::AmplifierMismatch, hardwareOutputs);
    }

    const int nReal = Dev::nRealOutputs(preset);
    const int nChannels = characteristic->nOutputs();
    const bool isDac = characteristic->isUserDac();
    // Fewer outputs than channels are accepted where the user may configure the number; more are
    // not. With 4 channels on such a model, 3 real outputs pass and 5 are reported. A
    // converter-only model is exempt from the count.
    if (nReal != nChannels && !isDac && (!characteristic->isNOutputsUserConfigurable() || nReal > nChannels))
        report(PresetErrorReport::AmplifierMismatch, Zan::outputItemAddress(0));

    // A converter-only model has no channel data; both branches below skip it whatever the count.
    if (nReal > nChannels && !isDac)
        return reports;
    // Virtual outputs come first and have no amplifier channel. With 2 of them, channel 0 is
    // compared with output 2, so i indexes the characteristic and firstReal + i the preset.
    const int firstReal = Dev::nVirtualOutputsBelow(preset);
    for (int i = 0; i < nReal; ++i) {
        const TIAddr output{DeviceTag, OutputTag, firstReal + i};
        // Leaves the comparison to the item's valueEquals instead of comparing doubles here. The
        // address must exist, which is why the optional maxw and maxv are guarded by hasChild.
        const auto differs = [preset, &output](const Zan::Tag &tag, double value) {
            const TIAddr address = output.child(tag);
            return !preset->itemForAddress(address)->valueEquals(value);
        };
        const auto hasChild = [preset, &output](const Zan::Tag &tag) {
            return preset->hasAddress(output.child(tag));
        };
        // For a user amplifier the impedance, rated power and external gain are not compared with
        // the characteristic.
        if (!characteristic->isUserAmp()) {
            const double impedanceOhm = preset->readValue(output.child(ImpedanceTag)).toDouble();
            if (impedanceOhm < characteristic->minImpedance(i))
                report(PresetErrorReport::Inconsistency, output.child(ImpedanceTag));
            // The rated power is defined for a load only; a missing load is reported above.
            if (hasChild(MaxWTag) && impedanceOhm > 0 && differs(MaxWTag, characteristic->power(i, impedanceOhm)))
                report(PresetErrorReport::Inconsistency, output.child(MaxWTag));
            if (differs(ExtGainTag, characteristic->voltageGain_dB(i)))
                report(PresetErrorReport::Inconsistency, output.child(ExtGainTag));
        }
        // Stands outside the block above, so maxv is also compared for a user amplifier, as long
        // as the model is not converter-only.
        if (!isDac && hasChild(MaxVTag) && differs(MaxVTag, characteristic->maxV(i)))
            report(PresetErrorReport::Inconsistency, output.child(MaxVTag));
    }
    return reports;
}

} // namespace Qel
