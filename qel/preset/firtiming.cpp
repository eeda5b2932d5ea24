/*
 * Keeps FIR states and delays of a preset's outputs consistent with the settings they depend on.
 * Generated filters are marked invalid, the pre-FIR delay is derived from target delay,
 * measurement and filter length, and the output delay is the sum of its two parts. The functions
 * share only the preset tree and do not call one another, so the caller chooses which to run and
 * when.
 */
#include "qel/preset/firtiming.h"

#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemdescription.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <algorithm>
#include <cmath>

namespace Qel {

namespace {

Zan::TIAddr outputAddress(int output)
{
    return Zan::outputItemAddress(output);
}

Zan::TIAddr firAddress(int output)
{
    return outputAddress(output).child(Zan::CrossoverFirTag);
}

} // namespace

void invalidateGeneratedFirs(Zan::DPreset *preset)
{
    const auto ids = Zan::everyOutput({Zan::CrossoverFirTag, Zan::AlgorithmIdTag});
    // Only filters marked as generated and current lose their state; any other algorithm id stays.
    for (Zan::TreeItem *id : preset->itemsForAddress(ids)) {
        if (id->data().toInt() == FirGeneratedCurrent)
            id->setData(int(FirInvalid));
    }
}

// Does the same for one output; force invalidates the filter whatever its algorithm id is.
void invalidateFir(Zan::DPreset *preset, int output, bool force)
{
    Zan::TreeItem *id = preset->itemForAddress(firAddress(output).child(Zan::AlgorithmIdTag));
    if (force || id->data().toInt() == FirGeneratedCurrent)
        id->setData(int(FirInvalid));
}

void updateAutoPreFirDelay(Zan::DPreset *preset, int output)
{
    const Zan::TreeItem *fir = preset->itemForAddress(firAddress(output));
    const int algorithm = fir->childData(Zan::AlgorithmIdTag, 0).toInt();
    // The delay is derived only for an active FIR that is generated or awaiting generation. With
    // any other algorithm the pre-FIR delay stays as it is.
    if (!fir->childData(Zan::ActiveTag, 0).toBool()
        || (algorithm != FirInvalid && algorithm != FirGeneratedCurrent))
        return;

    const double sampleRateHz = Zan::readSamplerate(preset);
    const int measurementId = preset->readValue(outputAddress(output).child(Zan::MeasurementIdTag)).toInt();
    double measurementMs = 0;
    if (fir->childData(Zan::EqualizeMeasurementTag, 0).toBool() && measurementId != 0) {
        const Zan::TIAddr micDistance{Zan::DeviceTag, Zan::MeasurementMicDistanceTag};
        const Zan::TIAddr measurementDelay{Zan::ContextTag, Zan::MeasurementDelayTag, measurementId};
        // Metres over metres per second, times 1000, is the sound's travel time to the microphone
        // in ms. Taking it off leaves the delay that is not due to the distance.
        measurementMs = preset->readValue(measurementDelay).toDouble()
                        - 1000 * preset->readValue(micDistance).toDouble() / SpeedOfSoundMPerS;
    }
    // Half the filter length in ms: 960 taps at 48000 Hz give 10 ms. With a target of 15 ms and 2
    // ms from the measurement, 3 ms remain, which is 144 samples.
    const double halfFirMs = 1000 * fir->childData(Zan::TapsTag, 0).toDouble() / (2 * sampleRateHz);
    const double preMs =
        std::max(0.0, fir->childData(Zan::TargetDelayTag, 0).toDouble() - measurementMs - halfFirMs);

    // A legal target delay can lie beyond the longest pre-FIR delay at high sample rates: the
    // output then gets the longest it can have rather than a failing write in mid-cascade.
    const Zan::TIAddr preAddress = outputAddress(output).child(Zan::PreFirDelayTag);
    const Zan::TreeItemDescription *preKind = preset->itemForAddress(preAddress)->description();
    const double samples = std::clamp(std::round(preMs / 1000 * sampleRateHz), preKind->min(), preKind->max());
    preset->writeValue(preAddress, int(samples), false);
}

bool micDistanceExceedsMeasuredDelay(const Zan::DPreset *preset, int output)
{
    const Zan::TIAddr fir = firAddress(output);
    const int measurementId = preset->readValue(outputAddress(output).child(Zan::MeasurementIdTag)).toInt();
    const Zan::TIAddr measurementDelay{Zan::ContextTag, Zan::MeasurementDelayTag, measurementId};
    // The cheap checks come first, and hasAddress makes sure that the measurement delay exists
    // before it is read below.
    if (measurementId <= 0 || !preset->readValue(fir.child(Zan::ActiveTag)).toBool()
        || !preset->readValue(fir.child(Zan::EqualizeMeasurementTag)).toBool() || !preset->hasAddress(measurementDelay))
        return false;
    const double travelMs =
        1000 * preset->readValue(Zan::TIAddr{Zan::DeviceTag, Zan::MeasurementMicDistanceTag}).toDouble() / SpeedOfSoundMPerS;
    // True when the measured delay is shorter than the travel time by more than the tolerance; a
    // difference of exactly the tolerance still passes.
    return preset->readValue(measurementDelay).toDouble() - travelMs < -MicDistanceToleranceMs;
}

void updateOutputDelay(Zan::DPreset *preset, int output)
{
    Zan::TreeItem *item = preset->itemForAddress(outputAddress(output));
    const int pre = item->childData(Zan::PreFirDelayTag, 0).toInt();
    const int post = item->childData(Zan::PostFirDelayTag, 0).toInt();
    item->setChildData(Zan::DelayTag, pre + post);
}

} // namespace Qel
