// The recommended ranges of DeveloperPresetDescription.

#include "qel/preset/developerpresetdescription.h"

#include "qel/preset/firtiming.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <algorithm>
#include <limits>

namespace Qel {

namespace {

using namespace Zan::Tags;
using Zan::TIAddr;
using Zan::TIBAddr;

TIAddr targetDelayAddress(int output)
{
    return Zan::TIAddr{Zan::outputFirAddress(output), TargetDelayTag};
}

// Compares the last tag only, whatever levels stand above it. The address must not be empty, which
// affectedRanges checks before it calls this.
bool tagIsOneOf(const TIAddr &address, std::initializer_list<const char *> tags)
{
    const QString &tag = address.last().first;
    return std::any_of(tags.begin(), tags.end(), [&tag](const char *t) { return tag == QLatin1String(t); });
}

} // namespace

DeveloperPresetDescription::Range DeveloperPresetDescription::recommendedLatencyRange(const Zan::DPreset *preset,
                                                                                      int output) const
{
    const TIAddr o{DeviceTag, OutputTag, output};
    const TIAddr fir = o.child(CrossoverFirTag);
    const int measurementId = preset->readValue(o.child(MeasurementIdTag)).toInt();
    // A measurement id of 0 or less counts as no measurement. The range returned then starts at 0,
    // so it still keeps recommendedRange from offering negative delays, while its upper end leaves
    // the description's limit in force.
    if (measurementId <= 0 || !preset->readValue(fir.child(EqualizeMeasurementTag)).toBool()
        || !preset->readValue(fir.child(ActiveTag)).toBool())
        return Range(0, std::numeric_limits<double>::max());

    const double sampleRateHz = Zan::readSamplerate(preset);
    const double micDistanceM = preset->readValue(TIAddr{DeviceTag, MeasurementMicDistanceTag}).toDouble();
    const TIAddr measurementDelay{ContextTag, MeasurementDelayTag, measurementId};
    // The measured delay includes the sound's way to the microphone, so that travel time (metres
    // over metres per second, times 1000 for ms) is taken off. The result is negative when the
    // distance outweighs the delay.
    double minMs = preset->hasAddress(measurementDelay)
                       ? preset->readValue(measurementDelay).toDouble() - micDistanceM / SpeedOfSoundMPerS * 1000
                       : 0.0;
    const double taps = preset->readValue(fir.child(TapsTag)).toDouble();

    // With automatic pre-delay the whole delay memory is free for the pre-FIR delay; otherwise the
    // output delay is fixed and shifts the window.
    double delaySamples;
    if (preset->readValue(TIAddr{DeviceTag, AutoPreDelayTag}).toBool()) {
        // In samples. minMs stays as it is here, because the pre-FIR delay may still be chosen as
        // low as the measurement allows.
        delaySamples = hardRangeForTag(DelayTag).second;
    } else {
        delaySamples = preset->readValue(o.child(DelayTag)).toInt();
        minMs += delaySamples / sampleRateHz * 1000;
    }
    // For example, 4800 taps and a fixed delay of 480 samples at 48000 Hz end the window at 5280 /
    // 48000 * 1000 = 110 ms, and the same delay has raised its start by 10 ms.
    return Range(minMs, (taps + delaySamples) / sampleRateHz * 1000);
}

DeveloperPresetDescription::Range DeveloperPresetDescription::recommendedRange(const Zan::DPreset *preset,
                                                                               const TIAddr &address) const
{
    Range range = Zan::PresetDescription::recommendedRange(preset, address);
    if (address.isEmpty())
        return range;
    const QString &tag = address.last().first;
    if (tag == TargetDelayTag) {
        QVector<int> outputs;
        // While delays are locked one target delay holds for all outputs, so it has to fit every
        // window at once.
        if (preset->readValue(TIAddr{DeviceTag, DelayLockedTag}).toBool()) {
            const int n = preset->nChildren(TIAddr{DeviceTag}, OutputTag);
            for (int i = 0; i < n; ++i)
                outputs.append(i);
        } else {
            outputs.append(address.at(address.positionOf(OutputTag)).second);
        }
        // Intersects the windows: 5 to 40 and 12 to 30 leave 12 to 30, but 5 to 10 and 12 to 30
        // leave 12 to 10, an empty range that callers must expect.
        for (const int i : outputs) {
            const Range window = recommendedLatencyRange(preset, i);
            range.first = std::max(range.first, window.first);
            range.second = std::min(range.second, window.second);
        }
    } else if (tag == PreFirDelayTag) {
        // Only the upper end gives way: with a limit of 1000 and 300 held by the post-FIR half,
        // 700 remain for this one.
        range.second -= preset->readValue(address.parent().child(PostFirDelayTag)).toInt();
    } else if (tag == PostFirDelayTag) {
        range.second -= preset->readValue(address.parent().child(PreFirDelayTag)).toInt();
    }
    return range;
}

TIBAddr DeveloperPresetDescription::affectedRanges(const TIAddr &address) const
{
    TIBAddr affected;
    if (address.isEmpty())
        return affected;
    // recommendedLatencyRange reads the first three for every output, and the delay lock decides
    // how many windows recommendedRange intersects, so each of them can move all target delay
    // ranges.
    if (tagIsOneOf(address, {"measurement-mic-distance", "auto-pre-delay", "samplerate", "delay-locked"}))
        affected << Zan::everyOutput({CrossoverFirTag, TargetDelayTag});
    // Negative for an address without an output level; it is tested before it serves as an index.
    const int outputLevel = address.positionOf(OutputTag);
    if (outputLevel >= 0 && tagIsOneOf(address, {"measurement-id", "equalize-measurement", "delay", "taps"}))
        affected << targetDelayAddress(address.at(outputLevel).second);
    // The dependence is mutual, as each half's upper limit is reduced by the other's value.
    if (address.last().first == PreFirDelayTag)
        affected << address.parent().child(PostFirDelayTag);
    else if (address.last().first == PostFirDelayTag)
        affected << address.parent().child(PreFirDelayTag);
    return affected;
}

} // namespace Qel
