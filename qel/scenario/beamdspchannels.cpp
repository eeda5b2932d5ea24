/*
 * Flattens the DSPs of a system's components into one ordered channel list, resolves each
 * channel's filter through the speaker library and writes the result into a preset. The position
 * in that list ties everything together: channel i, stack i and preset output i belong to one
 * another, so no step may drop or reorder an entry. dspDescriptions sets the order, dspChannels
 * resolves it, buildFlatOutFilters makes one stack per channel, and writeDsdDefaultsToPreset
 * copies stacks and limiters to the outputs. The functions keep no state between calls.
 */
#include "qel/scenario/beamdspchannels.h"

#include "qel/beam/channelfilterstack.h"
#include "qel/beam/firize.h"
#include "qel/errors.h"
#include "qel/preset/dcruniversal.h"
#include "qel/speakers/presetwriters.h"
#include "qel/speakers/speakerlibrary.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/binary/vyk/presetcontext.h"
#include "zan/devices/deviceidentity.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treefunctions.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/response/samplingmetadata.h"
#include "zan/preset/treeaddresses.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Qel::Kep {

using namespace Zan::Tags;

namespace {

// 0 dBu in V rms.
constexpr double DbuReferenceV = 0.7746;

// The grid of the muted stand-in for a channel whose filter does not resolve.
constexpr Zan::SamplingMetaData PlaceholderGrid(Zan::StandardGridSampleRateHz, Zan::StandardGridBins,
                                                18.407769454627694);

// Without a description there is no grid to round to, and the value passes through unchanged.
double roundedTo(double value, const Zan::TreeItemDescription *description)
{
    return description ? Zan::roundToItemAccuracy(value, description) : value;
}

// A channel without limiter: every band limiter of the output off.
void switchOffLimiters(Zan::TreeItem *output)
{
    // Only the active flag is written; the other values of the band limiters stay as they are.
    for (const QString &tag : {BandPeakLimiterTag, BandRmsLimiterTag})
        for (Zan::TreeItem *band : output->childrenByXmlTag(tag))
            band->setChildData(ActiveTag, false);
}

} // namespace

// Inversion reverses the components but not the DSPs inside one. With A holding two DSPs and B
// one, the list is A0 A1 B0, or B0 A0 A1 when inverted.
QVector<DspPlus> dspDescriptions(const QVector<SpeakerComponentDescription> &components, bool inverted)
{
    QVector<DspPlus> dsps;
    const auto append = [&dsps](const SpeakerComponentDescription &component) {
        for (const SpeakerComponentDescription::Dsp &dsp : component.dsps)
            dsps.append({dsp, component.isSub});
    };
    if (inverted)
        std::for_each(components.crbegin(), components.crend(), append);
    else
        std::for_each(components.cbegin(), components.cend(), append);
    return dsps;
}

int nDspChannels(const QVector<DspPlus> &dsps)
{
    int n = 0;
    for (const DspPlus &d : dsps)
        n += d.dsp.channels.size();
    return n;
}

QVector<quint16> modelIds(const QVector<DspPlus> &dsps)
{
    QVector<quint16> ids;
    ids.reserve(dsps.size());
    for (const DspPlus &d : dsps)
        ids << d.dsp.modelId;
    return ids;
}

DspChannels dspChannels(const QVector<DspPlus> &dsps, const SpeakerLibrary *library, const FiltersetId &filterset,
                        const QString &systemName)
{
    // This check must come first, because first() below needs a non-empty list and the loop
    // dereferences the library.
    if (dsps.isEmpty() || !library)
        throw ScenarioDataInconsistency(QStringLiteral("No DSP description for BSA system %1").arg(systemName));
    DspChannels result;
    result.adcInDbu = dsps.first().dsp.adcInDbu;
    result.channels.reserve(nDspChannels(dsps));
    // A filter reference is looked up under its own DSP's dsdId. One that does not resolve still
    // yields an entry, so later positions do not shift.
    for (const DspPlus &d : dsps)
        for (const SpeakerComponentDescription::DspChannel &c : d.dsp.channels)
            result.channels.append({c.route, c.filter, c.dacOutDbu, c.ampGain, c.limiter,
                                    library->dspFilter(d.dsp.dsdId, c.filter, filterset), d.isSub});
    return result;
}

// i counts through the flattened list, where the first DSP's channels come first. If that DSP has
// 4 channels, 0 to 3 get the shift and 4 gets 0.0.
double dspLatencyForChannel(int i, const QVector<DspPlus> &dsps, Zan::DeviceTypeId dspTypeId)
{
    if (!dsps.isEmpty() && i < dsps.first().dsp.channels.size())
        return DCRUniversal::latencyShiftFirstComponent(dspTypeId);
    return 0.0;
}

// Walks components and DSPs in the same order as dspDescriptions, so dspIndex matches that list,
// while component keeps the uninverted position. With three components of one DSP each, inverted,
// dspIndex 0 belongs to component 2.
QVector<ChannelMappingEntry> channelMapping(const QVector<SpeakerComponentDescription> &components, bool inverted,
                                            bool sorted)
{
    QVector<ChannelMappingEntry> mapping;
    int dspIndex = 0;
    const int n = components.size();
    for (int k = 0; k < n; ++k) {
        const int c = inverted ? n - 1 - k : k;
        for (const SpeakerComponentDescription::Dsp &dsp : components.at(c).dsps) {
            for (int channel = 0; channel < dsp.channels.size(); ++channel)
                mapping.append({dspIndex, channel, c, dsp.channels.at(channel).route});
            ++dspIndex;
        }
    }
    // Sorting by component, then route, gives up the DSP order, so a position in the sorted list
    // is no longer an output number; use dspIndex and channel instead. Entries with equal keys
    // stay in DSP order.
    if (sorted)
        std::stable_sort(mapping.begin(), mapping.end(), [](const ChannelMappingEntry &a, const ChannelMappingEntry &b) {
            return std::tie(a.component, a.route) < std::tie(b.component, b.route);
        });
    return mapping;
}

std::vector<Mom::CfsPtrPlus> buildFlatOutFilters(const DspChannels &channels, const QVector<DspPlus> &dsps,
                                                 Zan::DeviceTypeId dspTypeId, const OutputItemGrid &grid,
                                                 const Zan::AmplifierCharacteristic &amplifier)
{
    const double adcInDbu = channels.adcInDbu.value_or(amplifier.adcInDefault_dBu());
    std::vector<Mom::CfsPtrPlus> stacks;
    stacks.reserve(std::size_t(channels.channels.size()));
    for (int i = 0; i < channels.channels.size(); ++i) {
        const DspChannel &channel = channels.channels.at(i);
        // The muted stack holds the channel's place, so the stacks after it still line up with
        // their outputs.
        if (!channel.cfs) {
            auto placeholder = std::make_shared<ChannelFilterStack>(PlaceholderGrid);
            placeholder->mute();
            stacks.push_back({placeholder, channel.isSub, true});
            continue;
        }
        // The resolved filter is shared and const, so the levels and delay are set on a copy.
        auto stack = std::make_shared<ChannelFilterStack>(*channel.cfs);
        const double latency = dspLatencyForChannel(i, dsps, dspTypeId);
        // The latency is taken out of the delay and recorded separately, so both still add up to
        // the filter's delay: 5 with a shift of 2 becomes 3 plus 2.
        stack->setDelay(stack->delay() - latency);
        stack->setLatency(latency);
        // The rounding has to happen in volts, the unit of the preset item, and the rounded
        // voltage is then turned back into dBu. For example, 20 dBu is 7.746 V; on a 0.1 V grid
        // that becomes 7.7 V, or about 19.95 dBu.
        const double dacOutV = roundedTo(DbuReferenceV * std::pow(10.0, channel.dacOutDbu / 20.0), grid.maxV);
        stack->setDacOut(20.0 * std::log10(dacOutV / DbuReferenceV));
        stack->setAdcIn(adcInDbu);
        stack->setAmpGain(roundedTo(channel.ampGain, grid.extGain));
        stacks.push_back({stack, channel.isSub, false});
    }
    return stacks;
}

void writeDsdDefaultsToPreset(Zan::DPreset *preset, const std::vector<Mom::CfsPtrPlus> &stacks,
                              const QVector<DspChannel> &channels, bool firize,
                              const std::optional<Zan::DeviceSpecMini> &identity)
{
    // channels is indexed by output number below, so it must be as long as stacks.
    Q_ASSERT(preset && int(stacks.size()) == channels.size());
    writeDefaultInputParametersToPreset(preset);
    ConstStackVector written = Mom::toCfsConstVector(stacks);
    // Only the local list is exchanged for the FIR versions; the caller's stacks vector keeps its
    // entries.
    if (firize) {
        const StackVector firized = Kep::firize(written);
        written.assign(firized.cbegin(), firized.cend());
    }
    const Zan::TIAddr device{DeviceTag};
    if (identity)
        if (Zan::TreeItem *item = preset->itemForAddressOrNull(device.child(ComponentSpecMiniTag)))
            Zan::setDeviceSpecMiniOnItem(*identity, item);
    // The output count is set before the items are fetched, so that the list has one item per
    // stack.
    preset->setNChildren(device, OutputTag, int(written.size()));
    const QList<Zan::TreeItem *> outputs = preset->itemsForAddress(Zan::everyOutput());
    // An item's change notice walks its siblings to name its address: over hundreds of outputs, item by
    // item, that grows with the square of their number. The outputs' values are announced once, as a
    // change of the whole preset.
    emit preset->presetAboutToChange();
    {
        // Only the root item is silenced, so the preset's own two signals still go out. The inner
        // scope lifts the block before the closing one is emitted.
        const QSignalBlocker quiet(preset->rootItem());
        for (int i = 0; i < outputs.size(); ++i) {
            syncChannelFilterStackToVykOutputItem(written.at(std::size_t(i)).get(), outputs.at(i));
            // A channel without limiter is switched off explicitly, since the output may still
            // carry active limiters from earlier contents.
            if (const SpeakerComponentDescription::Limiter *limiter = channels.at(i).limiter.get())
                syncLimiterToVykOutputItem(limiter, outputs.at(i));
            else
                switchOffLimiters(outputs.at(i));
        }
    }
    emit preset->presetChanged();
}

void updateCtxFromDspDescriptions(VykBin::PresetContext &context, const QVector<DspPlus> &dsps)
{
    // Clearing first makes repeated calls replace the division. DSPs with 4 and 2 channels give 4,
    // 2; an empty list leaves no division and the previous ADC level.
    context.outDivision.clear();
    for (const DspPlus &d : dsps)
        context.outDivision << d.dsp.channels.size();
    if (!dsps.isEmpty())
        context.adcInDbu = dsps.first().dsp.adcInDbu;
}

} // namespace Qel::Kep
