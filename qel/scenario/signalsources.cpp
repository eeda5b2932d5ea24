#include "qel/scenario/signalsources.h"

#include "qel/logging.h"
#include "qel/preset/inputtypes.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/routingmodel.h"
#include "qel/scenario/routingobject.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/treetags.h"

#include <algorithm>

namespace Qel::Kep {

namespace {

Zan::Inputtype effectiveFor(const AmplifierGenericObject *amplifier, Zan::Inputtype type)
{
    return effectiveItype(type, Zan::UserInputType(amplifier->dspUserInput()));
}

} // namespace

QMultiHash<AmplifierGenericObject *, AmplifierGenericObject::Source> sourcesForSpeaker(const LoudspeakerSystemObject *system)
{
    QMultiHash<AmplifierGenericObject *, AmplifierGenericObject::Source> sources;
    const RoutingModel *routing = system ? system->devicesModel()->routingModel() : nullptr;
    if (!routing)
        return sources;
    for (const QString &input : system->availableInputs()) {
        const RoutingObject *row = routing->routingObjectByInput(system, input);
        auto *amplifier = row ? qobject_cast<AmplifierGenericObject *>(row->outDevice()) : nullptr;
        // One input without an amplifier behind it: the system's sources are unknown, so it has none.
        if (!amplifier || amplifier->dspId() < 0)
            return {};
        for (const AmplifierGenericObject::Source &source : amplifier->srcInputsForOutPort(row->outPortId()))
            sources.insert(amplifier, source);
    }
    return sources;
}

QSet<QPair<AmplifierGenericObject *, Zan::TIAddr>> dspInsForSpeaker(const LoudspeakerSystemObject *system)
{
    QSet<QPair<AmplifierGenericObject *, Zan::TIAddr>> inputs;
    const auto sources = sourcesForSpeaker(system);
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        inputs.insert({it.key(), it.value().first});
    return inputs;
}

QMultiHash<AmplifierGenericObject *, Zan::Inputtype> dspHwInsForSpeaker(const LoudspeakerSystemObject *system)
{
    QMultiHash<AmplifierGenericObject *, Zan::Inputtype> types;
    const auto sources = sourcesForSpeaker(system);
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        types.insert(it.key(), effectiveFor(it.key(), it.value().second));
    return types;
}

InputClass inputClassForDspChannel(const AmplifierGenericObject *amplifier, const Zan::TIAddr &input)
{
    const Zan::DPreset *preset = amplifier->itypePreset();
    if (!preset) {
        qCWarning(lcScenario) << "Preset for" << amplifier->name() << "misses itypepreset - can't determine InputClass";
        return InputClass::Other;
    }
    const Zan::TIAddr typeAddress = input.child(Zan::Tags::InputTypeTag);
    const int type = preset->hasAddress(typeAddress) ? preset->readValue(typeAddress).toInt() : int(Zan::InputOff);
    return inputClassForHwi(effectiveFor(amplifier, Zan::Inputtype(type)));
}

InputClass inputClassForSpeaker(const LoudspeakerSystemObject *system)
{
    QVector<InputClass> classes;
    for (const auto &input : dspInsForSpeaker(system))
        classes << inputClassForDspChannel(input.first, input.second);
    const auto aboveComponent = [](InputClass c) { return int(c) > int(InputClass::Component); };
    if (std::none_of(classes.cbegin(), classes.cend(), aboveComponent))
        return InputClass::Analog;
    const bool allDigital = std::all_of(classes.cbegin(), classes.cend(), [](InputClass c) { return c == InputClass::Digital; });
    return allDigital ? InputClass::Digital : InputClass::Other;
}

} // namespace Qel::Kep
