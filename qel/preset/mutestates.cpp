/*
 * Derives the silence of a channel from solo and mute flags, and its level from monitoring data.
 * Solo acts on two levels: a soloed input silences the channels of inputs that are not soloed, and
 * a soloed output silences the channel's outputs that are not. The results per way are byte arrays
 * indexed by way number. For the level, the hardware input type is expanded to single inputs,
 * these to positions in the level list, and the levels found there are summed.
 */
#include "qel/preset/mutestates.h"

#include "qel/preset/inputtypes.h"
#include "qel/preset/logicalchannels.h"
#include "zan/binary/daglobal/familyconstants.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/protocol/monitoringdata.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Qel {
namespace Amp2 {

namespace {

using Zan::TIAddr;

bool readFlag(const Zan::DPreset *preset, const TIAddr &address)
{
    return preset->readValue(address).toBool();
}

} // namespace

bool MuteStates::areAllOutputsMuted() const
{
    return std::all_of(outputMuted.begin(), outputMuted.end(), [](char muted) { return muted != 0; });
}

MuteStates muteStatesForChannel(const Zan::DPreset *preset, const TIAddr &channel)
{
    static const Zan::TIBAddr InputSolos{Zan::DeviceTag, Zan::InputTag, Zan::TIBAddr::Wildcard(), Zan::SoloTag};
    const QMap<int, TIAddr> map = outputMapForLogicalChannel(preset, channel);
    const bool anyInputSolo =
        Zan::TreeItemAddressHelper::isAny(preset, InputSolos, [](const QVariant &solo) { return solo.toBool(); });
    const bool channelSolo = readFlag(preset, channel.child(Zan::SoloTag));
    const bool channelMute = readFlag(preset, channel.child(Zan::MuteTag));

    bool anyOutputMuted = false;
    bool anyOutputSolo = false;
    bool anyOutputNotSolo = false;
    // A pass of its own, because whether one output is silent depends on the solos of the others.
    for (const TIAddr &output : map) {
        anyOutputMuted |= readFlag(preset, output.child(Zan::MuteTag));
        const bool solo = readFlag(preset, output.child(Zan::SoloTag));
        anyOutputSolo |= solo;
        anyOutputNotSolo |= !solo;
    }

    MuteStates states;
    const bool open = !anyInputSolo || channelSolo;
    // Solo on all outputs silences none of them: anyOutputNotSolo stays false. The channel's own
    // mute does not count here; it is reported in channelMuted.
    states.anySilenced = open ? anyOutputMuted || (anyOutputSolo && anyOutputNotSolo) : true;
    states.channelMuted = channelMute;
    // lastKey() below needs a non-empty map, so a channel without outputs returns with empty
    // arrays.
    if (map.isEmpty())
        return states;
    const bool audible = open && !channelMute;
    // Outputs on ways 0 and 2 give arrays of three bytes, with way 1 filled in as silent and
    // muted.
    for (int way = 0; way <= map.lastKey(); ++way) {
        const auto output = map.constFind(way);
        if (output == map.constEnd()) {
            states.outputSilenced.append(char(1));
            states.outputMuted.append(char(1));
            continue;
        }
        const bool solo = readFlag(preset, output->child(Zan::SoloTag));
        // The output's own mute is not part of this byte; it goes into outputMuted.
        states.outputSilenced.append(char(audible ? (!solo && anyOutputSolo) : true));
        states.outputMuted.append(char(readFlag(preset, output->child(Zan::MuteTag))));
    }
    return states;
}

bool isInputNull(Zan::Inputtype type, bool hasDante)
{
    switch (type) {
    case Zan::InputAnalog1:
    case Zan::InputAnalog2:
    case Zan::InputAnalogSum:
    case Zan::InputAes1:
    case Zan::InputAes2:
    case Zan::InputAesSum:
    case Zan::InputAnalog3:
    case Zan::InputAnalog4:
    case Zan::InputAnalogSum34:
    case Zan::InputAes3:
    case Zan::InputAes4:
    case Zan::InputAesSum34:
        return false;
    case Zan::InputUltimo1:
    case Zan::InputUltimo2:
    case Zan::InputUltimo3:
    case Zan::InputUltimo4:
    case Zan::InputUltimoSum12:
    case Zan::InputUltimoSum34:
        return !hasDante;
    // Types not listed count as null, so a new playable type needs a case above.
    default:
        return true;
    }
}

QVector<int> monitoringIdxsForHwi(Zan::Inputtype type)
{
    const auto &order = Zan::Krel::HwInputsOrder;
    QVector<int> positions;
    for (Zan::Inputtype single : expandItype(type)) {
        // An input missing from the order is skipped and adds nothing to the level.
        const auto at = std::find(std::begin(order), std::end(order), int(single));
        if (at != std::end(order))
            positions.append(int(at - std::begin(order)));
    }
    return positions;
}

double monitoringLevel_dB(const QVector<float> &levels, const Zan::MonitoringData &data, const TIAddr &channel)
{
    const auto hwi = Zan::Inputtype(data.effHwiPerInput(channel.last().second));
    double sum = 0.0;
    for (int position : monitoringIdxsForHwi(hwi)) {
        if (position < levels.size())
            sum += double(levels.at(position));
    }
    // The levels are added as linear values before the logarithm: 0.05 and 0.05 give 0.1, which is
    // -20 dB.
    return 20.0 * std::log10(sum);
}

} // namespace Amp2
} // namespace Qel
