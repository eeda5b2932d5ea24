/*
 * Works out which outputs belong to a logical channel, and which are free, from the input
 * references stored at the outputs. A channel keeps no list of its outputs, so the queries read
 * all references into a list, whose position is the output number, and search it for the channel
 * number. Formulas and lists of unused channels are built from these searches. Two builders make
 * new presets: an empty global one and one with a single channel copied into it.
 */
#include "qel/preset/logicalchannels.h"

#include "qel/preset/developerpresetdescription.h"
#include "qel/preset/presettypeids.h"
#include "zan/preset/deviceconfigrepo.h"
#include "zan/preset/devicespecmini.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tiaddr.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treetags.h"
#include "zan/preset/treeaddresses.h"

#include <memory>

namespace Qel {
namespace Amp2 {

namespace {

using namespace Zan::Tags;
using Zan::TIAddr;
using Zan::TIBAddr;

constexpr int NChannels = 4;
constexpr int NOutputs = 4;

const TIAddr Device{DeviceTag};

// The number is the index of the last step, 2 for /device/input[2], so the address must not be
// empty.
int channelNumber(const TIAddr &channel)
{
    return channel.last().second;
}

TIAddr outputAddress(int k)
{
    return Zan::outputItemAddress(k);
}

} // namespace

const TIBAddr &inputRefsAddress()
{
    static const TIBAddr address{DeviceTag, OutputTag, TIBAddr::Wildcard(), InputRefTag};
    return address;
}

QVector<int> readInputRefs(const Zan::DPreset *preset)
{
    return readIntValues(preset, inputRefsAddress());
}

// References 0, 0, 1, 255 give outputs 0 and 1 for channel 0, and none for channel 2.
QVector<int> outputsOfChannel(const QVector<int> &inputRefs, int channel)
{
    QVector<int> outputs;
    for (int k = 0; k < inputRefs.size(); ++k) {
        if (inputRefs.at(k) == channel)
            outputs.append(k);
    }
    return outputs;
}

// References 0, 0, 1, 255 with four channels give 2 and 3; the 255 of a free output matches no
// channel number.
QVector<int> unreferencedChannels(const QVector<int> &inputRefs, int nChannels)
{
    QVector<int> channels;
    for (int n = 0; n < nChannels; ++n) {
        if (!inputRefs.contains(n))
            channels.append(n);
    }
    return channels;
}

QMap<int, TIAddr> outputMapForLogicalChannel(const Zan::DPreset *preset, const TIAddr &channel)
{
    static const TIBAddr ways{DeviceTag, OutputTag, TIBAddr::Wildcard(), SpeakerComponentChannelIdTag};
    const QVector<int> refs = readInputRefs(preset);
    const QVector<int> wayOf = readIntValues(preset, ways);
    QMap<int, TIAddr> map;
    // Entry k of both lists is taken as output k, and the loop ends with the shorter list.
    for (int k = 0; k < refs.size() && k < wayOf.size(); ++k) {
        if (refs.at(k) == channelNumber(channel))
            map.insert(wayOf.at(k), outputAddress(k));
    }
    return map;
}

int nOutputsUsedByLogicalChannel(const Zan::DPreset *preset, const TIAddr &channel)
{
    return outputsOfChannel(readInputRefs(preset), channelNumber(channel)).size();
}

int nOutputsUnused(const Zan::DPreset *preset)
{
    return readInputRefs(preset).count(FreeOutput);
}

bool isSpaceAvailableForChannel(const Zan::DPreset *preset, const TIAddr &channel, int n)
{
    const QVector<int> refs = readInputRefs(preset);
    // The channel's own outputs count as room: with references 0, 0, 1, 255, channel 0 can have up
    // to 3 outputs.
    return refs.count(FreeOutput) + refs.count(channelNumber(channel)) >= n;
}

TIAddr readInRef(const Zan::DPreset *preset, const TIAddr &output)
{
    return TIAddr{DeviceTag, InputTag, preset->readValue(output.child(InputRefTag)).toInt()};
}

TIAddr readAmpCtxRef(const Zan::DPreset *preset, const TIAddr &output)
{
    const int amp = preset->readValue(output.child(AmpRefTag)).toInt();
    const int ampChannel = preset->readValue(output.child(AmpChannelTag)).toInt();
    return TIAddr{ContextTag, AmpRefTag, amp, AmpChannelTag, ampChannel};
}

QString channelFormulaFromList(const QVector<int> &outputs)
{
    QStringList numbers;
    for (int k : outputs)
        numbers << QString::number(k + 1);
    return numbers.join(QLatin1Char('/'));
}

QString channelFormula(const Zan::DPreset *preset, const TIAddr &channel)
{
    return channelFormulaFromList(outputsOfChannel(readInputRefs(preset), channelNumber(channel)));
}

QStringList channelFormulas(const Zan::DPreset *preset)
{
    const QVector<int> refs = readInputRefs(preset);
    QStringList formulas;
    for (int n = 0; n < preset->nChildren(Device, InputTag); ++n)
        formulas << channelFormulaFromList(outputsOfChannel(refs, n));
    return formulas;
}

QString fullChannelName(const Zan::DPreset *preset, const TIAddr &channel)
{
    const TIAddr name = channel.child(NameTag);
    // A channel without a name item still gets its formula and the colon.
    return channelFormula(preset, channel) + QStringLiteral(": ")
           + (preset->hasAddress(name) ? preset->readValue(name).toString() : QString());
}

QVector<TIAddr> unusedChannelAddrs(const Zan::DPreset *preset)
{
    QVector<TIAddr> channels;
    for (int n : unreferencedChannels(readInputRefs(preset), preset->nChildren(Device, InputTag)))
        channels.append(Zan::inputItemAddress(n));
    return channels;
}

Zan::DPreset *buildEmptyPreset(const Zan::DeviceConfigRepo *repo, const Zan::DeviceSpecMini &spec)
{
    Q_UNUSED(spec) // every model starts from the same preset
    std::unique_ptr<Zan::DPreset> preset(repo->createEmptyPreset(Pti::GlobalPreset));
    // The children must exist before the loop below writes values into the outputs.
    preset->setNChildren(Device, AmpTag, 1);
    preset->setNChildren(Device, InputTag, NChannels);
    preset->setNChildren(Device, OutputTag, NOutputs);
    for (int k = 0; k < NOutputs; ++k) {
        // All outputs use amplifier 0, and output k takes its channel k.
        preset->writeValue(outputAddress(k).child(AmpRefTag), 0, false);
        preset->writeValue(outputAddress(k).child(AmpChannelTag), k, false);
    }
    return preset.release();
}

Zan::DPreset *extractChannelPreset(const Zan::DPreset *preset, const TIAddr &channel, const Zan::DeviceConfigRepo *repo)
{
    std::unique_ptr<Zan::DPreset> single(repo->createEmptyPreset(Pti::ChannelPreset));
    // The channel must exist in the preset, as its item is dereferenced at once. The clone goes
    // into the new tree, so the source keeps its own item.
    single->deviceItem()->addChild(preset->itemForAddress(channel)->clone());
    return single.release();
}

} // namespace Amp2
} // namespace Qel
