#pragma once

// Whether a logical channel of the logical-channel amplifier, or any of its outputs, is silent, and
// the level of the hardware input it listens to.

#include "zan/common/dspenums.h"

#include <QByteArray>
#include <QVector>

namespace Zan {
class DPreset;
class MonitoringData;
class TIAddr;
} // namespace Zan

namespace Qel {
namespace Amp2 {

struct MuteStates
{
    // Silenced by another channel's solo, a muted output or outputs soloed in part.
    bool anySilenced = false;
    // Per way 0 .. highest way in use, 0 or 1: the output carrying it is silent. A way no output
    // carries counts as silent and muted.
    QByteArray outputSilenced;
    bool channelMuted = false;
    // Per way, 0 or 1: the output's own mute.
    QByteArray outputMuted;

    // True for a channel without outputs as well.
    bool areAllOutputsMuted() const;
};

MuteStates muteStatesForChannel(const Zan::DPreset *preset, const Zan::TIAddr &channel);
// The type selects no input the device can play (Dante inputs only with Dante).
bool isInputNull(Zan::Inputtype type, bool hasDante);
// Positions in Zan::Krel::HwInputsOrder of the inputs the type stands for.
QVector<int> monitoringIdxsForHwi(Zan::Inputtype type);
// dB of the summed levels of the inputs the channel listens to; minus infinity for none. Positions
// beyond the level list count as silent.
double monitoringLevel_dB(const QVector<float> &levels, const Zan::MonitoringData &data, const Zan::TIAddr &channel);

} // namespace Amp2
} // namespace Qel
