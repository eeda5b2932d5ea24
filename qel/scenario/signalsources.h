#pragma once

// Which DSP inputs of which amplifiers finally feed a loudspeaker system, and whether they are
// analog or digital: the routing walked backwards from each input of the system to the amplifier
// output that feeds it and from there to the DSP inputs behind that output.

#include "qel/scenario/amplifiergenericobject.h"
#include "qel/scenario/portids.h"

#include <QMultiHash>
#include <QPair>
#include <QSet>

namespace Qel {

class LoudspeakerSystemObject;

namespace Kep {

// Every DSP input feeding the system, per amplifier, duplicates kept. Empty as soon as one input of
// the system is unconnected or fed by anything but an amplifier with a DSP row.
QMultiHash<AmplifierGenericObject *, AmplifierGenericObject::Source> sourcesForSpeaker(const LoudspeakerSystemObject *system);

QSet<QPair<AmplifierGenericObject *, Zan::TIAddr>> dspInsForSpeaker(const LoudspeakerSystemObject *system);
// The hardware input type of every source under its amplifier's user input setting.
QMultiHash<AmplifierGenericObject *, Zan::Inputtype> dspHwInsForSpeaker(const LoudspeakerSystemObject *system);
// Other (with a warning) for an amplifier without the preset that carries the input types.
InputClass inputClassForDspChannel(const AmplifierGenericObject *amplifier, const Zan::TIAddr &input);
// Analog without digital sources (also without sources), Digital when all are, else Other.
InputClass inputClassForSpeaker(const LoudspeakerSystemObject *system);

} // namespace Kep
} // namespace Qel
