#pragma once

// The DSPs and DSP channels of a beam-steered loudspeaker system, derived from the descriptions of its
// components, and the definition's defaults written into the system's preset. The preset has one
// output per DSP channel, in the order these functions give.

#include "qel/beam/momtypes.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "zan/device/dsdid.h"
#include "zan/preset/devicespecmini.h"

#include <QVector>

#include <memory>
#include <optional>
#include <vector>

namespace Zan {
class AmplifierCharacteristic;
class DPreset;
class TreeItemDescription;
} // namespace Zan

namespace VykBin {
class PresetContext;
}

namespace Qel {

class ChannelFilterStack;
class SpeakerLibrary;

namespace Kep {

using FiltersetId = DsdId::IdType<DsdId::FiltersetPhantom>;

// One DSP of a component with the component's sub flag.
struct DspPlus
{
    SpeakerComponentDescription::Dsp dsp;
    bool isSub = false;
};

// One channel of the system, in DSP order and channel order.
struct DspChannel
{
    int route = 0;
    DsdId::Filter filter;
    double dacOutDbu = 0.0;
    double ampGain = 0.0;
    std::shared_ptr<const SpeakerComponentDescription::Limiter> limiter;
    std::shared_ptr<const ChannelFilterStack> cfs; // null when the reference does not resolve
    bool isSub = false;
};

struct DspChannels
{
    QVector<DspChannel> channels;
    std::optional<double> adcInDbu; // the first DSP's
};

// Where one DSP channel goes: the DSP (position in the DSP list), its channel, the component (its own
// position in the system) and the component input it feeds.
struct ChannelMappingEntry
{
    int dspIndex = 0;
    int channel = 0;
    int component = 0;
    int route = 0;

    friend bool operator==(const ChannelMappingEntry &a, const ChannelMappingEntry &b)
    {
        return a.dspIndex == b.dspIndex && a.channel == b.channel && a.component == b.component && a.route == b.route;
    }
};

// The address of one channel of a beam-steered system, as the channel lists name it.
using ChannelAddr = ChannelMappingEntry;

// The components' descriptions in component order; frames are descriptions without DSPs. Inverted: the
// DSPs run from the last component to the first.
QVector<DspPlus> dspDescriptions(const QVector<SpeakerComponentDescription> &components, bool inverted);
int nDspChannels(const QVector<DspPlus> &dsps);
QVector<quint16> modelIds(const QVector<DspPlus> &dsps);

// Throws ScenarioDataInconsistency ("No DSP description for BSA system <name>") for an empty list or
// without library.
DspChannels dspChannels(const QVector<DspPlus> &dsps, const SpeakerLibrary *library, const FiltersetId &filterset,
                        const QString &systemName);

// The latency correction of channel i: the DSP type's shift for the channels of the first DSP, else 0.
double dspLatencyForChannel(int i, const QVector<DspPlus> &dsps, Zan::DeviceTypeId dspTypeId);

QVector<ChannelMappingEntry> channelMapping(const QVector<SpeakerComponentDescription> &components, bool inverted,
                                            bool sorted);

// What every output of the device can carry: the accuracy of its gain and level items and the
// amplifier's default ADC level.
struct OutputItemGrid
{
    const Zan::TreeItemDescription *extGain = nullptr;
    const Zan::TreeItemDescription *maxV = nullptr;
};

// The filters of the channels before any beam optimisation: each resolved filter copied with its
// latency correction, DAC and ADC levels and amplifier gain on the items' grids; a muted flat
// placeholder where the reference did not resolve.
std::vector<Mom::CfsPtrPlus> buildFlatOutFilters(const DspChannels &channels, const QVector<DspPlus> &dsps,
                                                 Zan::DeviceTypeId dspTypeId, const OutputItemGrid &grid,
                                                 const Zan::AmplifierCharacteristic &amplifier);

// The definition's defaults in the preset: default inputs, the device identity where the preset has
// an item for it, and one output per stack with its filter (FIR-realised when firize is set) and the
// channel's limiter. channels gives the limiters, in the order of stacks.
void writeDsdDefaultsToPreset(Zan::DPreset *preset, const std::vector<Mom::CfsPtrPlus> &stacks,
                              const QVector<DspChannel> &channels, bool firize,
                              const std::optional<Zan::DeviceSpecMini> &identity);

// The preset context's channel count per DSP and, when there is a DSP, the first DSP's ADC level.
void updateCtxFromDspDescriptions(VykBin::PresetContext &context, const QVector<DspPlus> &dsps);

} // namespace Kep
} // namespace Qel
