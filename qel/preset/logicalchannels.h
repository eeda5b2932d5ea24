#pragma once

// Logical channels of the amplifiers whose global preset ties outputs to channels: each output
// names the channel that drives it ("input-ref", 255 for a free output) and the way of that
// channel's speaker preset it carries.

#include <QVector>

namespace Zan {
class DPreset;
class TIBAddr;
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

} // namespace Amp2
} // namespace Qel
