#pragma once

// Which DSP inputs of which amplifiers finally feed a loudspeaker system, and whether they are analog
// or digital: the routing walked back from each input of the system to the amplifier output that feeds
// it, and from there to the DSP inputs behind that output.

#include "qel/scenario/portids.h"
#include "zan/common/dspenums.h"
#include "zan/preset/tiaddr.h"

#include <QHash>
#include <QPair>
#include <QSet>

namespace Qel {

class AmplifierGenericObject;
class LoudspeakerSystemObject;

namespace Kep {

// The distinct (amplifier, DSP input) pairs behind the system. Empty as soon as one input of the
// system is unconnected or fed by anything but an amplifier with a DSP (the virtual matrix, say).
QSet<QPair<AmplifierGenericObject *, Zan::TIAddr>> dspInsForSpeaker(const LoudspeakerSystemObject *system);
// Every source with its input type made effective under its amplifier's user input setting,
// duplicates included (a summed input gives two, an output feeding two inputs twice as many).
QMultiHash<AmplifierGenericObject *, Zan::Inputtype> dspHwInsForSpeaker(const LoudspeakerSystemObject *system);
InputClass inputClassForDspChannel(const AmplifierGenericObject *amplifier, const Zan::TIAddr &input);
// Analog when nothing (or only component inputs) feeds the system, Digital when only digital
// inputs do, Other for a mixture.
InputClass inputClassForSpeaker(const LoudspeakerSystemObject *system);

} // namespace Kep
} // namespace Qel
