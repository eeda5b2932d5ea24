#pragma once

// Logical channels of the amplifiers whose global preset ties outputs to channels: each output
// names the channel that drives it ("input-ref", 255 for a free output) and the way of that
// channel's speaker preset it carries ("speaker-component-channel-id"). A channel is
// /device/input[n], an output /device/output[k].

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Zan {
class DPreset;
class DeviceConfigRepo;
class TIAddr;
class TIBAddr;
struct DeviceSpecMini;
} // namespace Zan

namespace Qel {
namespace Amp2 {

// The input reference of a free output.
constexpr int FreeOutput = 255;

// /device/output[*]/input-ref
const Zan::TIBAddr &inputRefsAddress();
// The input reference of every output, in output order.
QVector<int> readInputRefs(const Zan::DPreset *preset);

// The outputs (ascending) whose reference is the channel.
QVector<int> outputsOfChannel(const QVector<int> &inputRefs, int channel);
// The channels 0 .. nChannels - 1 (ascending) no output references.
QVector<int> unreferencedChannels(const QVector<int> &inputRefs, int nChannels);

// Way of the channel's speaker preset -> the output carrying it; a later output of the same way wins.
QMap<int, Zan::TIAddr> outputMapForLogicalChannel(const Zan::DPreset *preset, const Zan::TIAddr &channel);
int nOutputsUsedByLogicalChannel(const Zan::DPreset *preset, const Zan::TIAddr &channel);
int nOutputsUnused(const Zan::DPreset *preset);
// Whether n outputs are free or already the channel's.
bool isSpaceAvailableForChannel(const Zan::DPreset *preset, const Zan::TIAddr &channel, int n);
// The channel an output references (/device/input[255] for a free output).
Zan::TIAddr readInRef(const Zan::DPreset *preset, const Zan::TIAddr &output);
// The amplifier channel feeding an output, as an address in the preset's context.
Zan::TIAddr readAmpCtxRef(const Zan::DPreset *preset, const Zan::TIAddr &output);

// "1/2" for outputs 0 and 1.
QString channelFormulaFromList(const QVector<int> &outputs);
QString channelFormula(const Zan::DPreset *preset, const Zan::TIAddr &channel);
// One formula per channel of the preset.
QStringList channelFormulas(const Zan::DPreset *preset);
// "3/4: Stage left".
QString fullChannelName(const Zan::DPreset *preset, const Zan::TIAddr &channel);
QVector<Zan::TIAddr> unusedChannelAddrs(const Zan::DPreset *preset);

// A global preset of four channels and four free outputs on the channels of one amplifier. The
// caller owns it.
Zan::DPreset *buildEmptyPreset(const Zan::DeviceConfigRepo *repo, const Zan::DeviceSpecMini &spec);
// A single-channel preset holding a copy of the channel. The caller owns it.
Zan::DPreset *extractChannelPreset(const Zan::DPreset *preset, const Zan::TIAddr &channel,
                                   const Zan::DeviceConfigRepo *repo);

} // namespace Amp2
} // namespace Qel
