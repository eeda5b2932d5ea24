#include "qel/scenario/signalsources.h"

#include "qel/logging.h"
#include "qel/preset/inputtypes.h"
#include "qel/scenario/amplifiergenericobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/routingmodel.h"
#include "qel/scenario/routingobject.h"
#include "zan/common/userinputtype.h"
#include "zan/preset/dpreset.h"

namespace Qel::Kep {

namespace {

using SourceMap = QMultiHash<AmplifierGenericObject *, AmplifierGenericObject::Source>;

SourceMap sourceMap(const LoudspeakerSystemObject *system)
{
    const DevicesModel *devices = system->devicesModel();
    const RoutingModel *routing = devices ? devices->routingModel() : nullptr;
    if (!routing)
        return {};
    SourceMap sources;
    for (const QString &input : system->availableInputs()) {
        const RoutingObject *row = routing->routingObjectByInput(system, input);
        if (!row)
            return {};
        auto *amplifier = qobject_cast<AmplifierGenericObject *>(row->outDevice());
        if (!amplifier || amplifier->dspId() < 0)
            return {};
        for (const AmplifierGenericObject::Source &source : amplifier->srcInputsForOutPort(row->outPortId()))
            sources.insert(amplifier, source);
    }
    return sources;
}

Zan::UserInputType userInputOf(const AmplifierGenericObject *amplifier)
{
    return static_cast<Zan::UserInputType>(amplifier->dspUserInput());
}

} // namespace

QSet<QPair<AmplifierGenericObject *, Zan::TIAddr>> dspInsForSpeaker(const LoudspeakerSystemObject *system)
{
    QSet<QPair<AmplifierGenericObject *, Zan::TIAddr>> inputs;
    const SourceMap sources = sourceMap(system);
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        inputs.insert({it.key(), it.value().first});
    return inputs;
}

QMultiHash<AmplifierGenericObject *, Zan::Inputtype> dspHwInsForSpeaker(const LoudspeakerSystemObject *system)
{
    QMultiHash<AmplifierGenericObject *, Zan::Inputtype> types;
    const SourceMap sources = sourceMap(system);
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        types.insert(it.key(), effectiveItype(it.value().second, userInputOf(it.key())));
    return types;
}

InputClass inputClassForDspChannel(const AmplifierGenericObject *amplifier, const Zan::TIAddr &input)
{
    const Zan::DPreset *preset = amplifier->itypePreset();
    if (!preset) {
        qCWarning(lcScenario) << "Preset for" << amplifier->name() << "misses itypepreset - can't determine InputClass";
        return InputClass::Other;
    }
    return inputClassForHwi(
        effectiveItype(AmplifierGenericObject::inputTypeAt(*preset, input), userInputOf(amplifier)));
}

InputClass inputClassForSpeaker(const LoudspeakerSystemObject *system)
{
    bool anyAboveComponent = false;
    bool allDigital = true;
    for (const auto &input : dspInsForSpeaker(system)) {
        const InputClass c = inputClassForDspChannel(input.first, input.second);
        anyAboveComponent = anyAboveComponent || int(c) > int(InputClass::Component);
        allDigital = allDigital && c == InputClass::Digital;
    }
    if (!anyAboveComponent)
        return InputClass::Analog;
    return allDigital ? InputClass::Digital : InputClass::Other;
}

} // namespace Qel::Kep
