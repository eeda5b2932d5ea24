#pragma once

// Which DSP inputs of which amplifiers finally feed a loudspeaker system, and whether they are analog
// or digital: the routing walked back from each input of the system to the amplifier output that feeds
// it, and from there to the DSP inputs behind that output.

#include "qel/scenario/portids.h"
#include "zan/common/dspenums.h"
#include "zan/common/userinputtype.h"
#include "zan/preset/tiaddr.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace Qel {

class AmplifierGenericObject;
class LoudspeakerSystemObject;

namespace Kep {

class RoutingSnapshot;

// The sources behind each system, read once per system and once per amplifier output: a build asks
// for every system twice, and the systems on one output share its sources. It holds what the scenario
// held when first asked, so keep it only while the scenario cannot change (one step of the GUI thread,
// as one build's wiring).
class SourceMap
{
public:
    using Source = QPair<Zan::TIAddr, Zan::Inputtype>; // AmplifierGenericObject::Source
    using Sources = QMultiHash<AmplifierGenericObject *, Source>;
    using InputsReader = std::function<QStringList(const LoudspeakerSystemObject *)>;

    SourceMap();
    // Reads a system's inputs through inputsOf: a build that keeps them reads them once. With a
    // snapshot, the rows into the inputs are its rows (it must outlive the map); without, the rows of
    // each system's routing model.
    explicit SourceMap(InputsReader inputsOf, const RoutingSnapshot *routing = nullptr);

    // Every (amplifier, source) behind the system's inputs, duplicates included; empty as soon as one
    // input is unconnected or fed by anything but an amplifier with a DSP.
    const Sources &sourcesOf(const LoudspeakerSystemObject *system);
    // The amplifier's user input setting, read once.
    Zan::UserInputType userInputOf(const AmplifierGenericObject *amplifier);

private:
    struct AmplifierFacts
    {
        bool hasDsp = false;
        Zan::UserInputType userInput{};
    };

    const QVector<Source> &sourcesOfOutput(AmplifierGenericObject *amplifier, const QString &outPortId);
    const AmplifierFacts &factsOf(const AmplifierGenericObject *amplifier);

    InputsReader m_inputsOf;
    const RoutingSnapshot *m_routing = nullptr;
    QHash<const AmplifierGenericObject *, AmplifierFacts> m_amplifiers;
    QHash<const LoudspeakerSystemObject *, Sources> m_systems;
    QHash<QPair<const AmplifierGenericObject *, QString>, QVector<Source>> m_outputs;
};

// The distinct (amplifier, DSP input) pairs behind the system. Empty as soon as one input of the
// system is unconnected or fed by anything but an amplifier with a DSP (the virtual matrix, say).
QSet<QPair<AmplifierGenericObject *, Zan::TIAddr>> dspInsForSpeaker(const LoudspeakerSystemObject *system);
QSet<QPair<AmplifierGenericObject *, Zan::TIAddr>> dspInsForSpeaker(const LoudspeakerSystemObject *system,
                                                                     SourceMap &sources);
// Every source with its input type made effective under its amplifier's user input setting,
// duplicates included (a summed input gives two, an output feeding two inputs twice as many).
QMultiHash<AmplifierGenericObject *, Zan::Inputtype> dspHwInsForSpeaker(const LoudspeakerSystemObject *system);
QMultiHash<AmplifierGenericObject *, Zan::Inputtype> dspHwInsForSpeaker(const LoudspeakerSystemObject *system,
                                                                        SourceMap &sources);
InputClass inputClassForDspChannel(const AmplifierGenericObject *amplifier, const Zan::TIAddr &input);
// Analog when nothing (or only component inputs) feeds the system, Digital when only digital
// inputs do, Other for a mixture.
InputClass inputClassForSpeaker(const LoudspeakerSystemObject *system);
InputClass inputClassForSpeaker(const LoudspeakerSystemObject *system, SourceMap &sources);

} // namespace Kep
} // namespace Qel
