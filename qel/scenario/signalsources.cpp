/*
 * Traces a loudspeaker system back through the routing to the amplifiers that feed it and to the
 * inputs those take their signal from, and derives the system's input class from them. SourceMap
 * does the tracing and remembers its results per system, amplifier and output, so that queries
 * sharing one map repeat no lookup. The free functions turn its sources into sets of inputs,
 * effective input types or one class. What a map has once answered it does not read again, so a
 * change of routing or settings calls for a new map.
 */
#include "qel/scenario/signalsources.h"

#include "qel/logging.h"
#include "qel/preset/inputtypes.h"
#include "qel/scenario/amplifiergenericobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/scenario/routingmodel.h"
#include "qel/scenario/routingobject.h"
#include "qel/scenario/routingsnapshot.h"
#include "zan/common/userinputtype.h"
#include "zan/preset/dpreset.h"

#include <type_traits>

namespace Qel::Kep {

// sourcesOfOutput keeps the amplifier's list as it comes, without converting its elements, so both
// types must stay the same.
static_assert(std::is_same_v<SourceMap::Source, AmplifierGenericObject::Source>, "a source as the amplifiers give it");

namespace {

Zan::UserInputType storedUserInput(const AmplifierGenericObject *amplifier)
{
    return static_cast<Zan::UserInputType>(amplifier->dspUserInput());
}

// The setting is a parameter so that a caller can pass either the amplifier's present one or the
// one a SourceMap has kept.
InputClass inputClassUnder(const AmplifierGenericObject *amplifier, const Zan::TIAddr &input,
                           Zan::UserInputType setting)
{
    const Zan::DPreset *preset = amplifier->itypePreset();
    if (!preset) {
        qCWarning(lcScenario) << "Preset for" << amplifier->name() << "misses itypepreset - can't determine InputClass";
        // Other rather than Digital, so a system with such an input is not classed as Digital.
        return InputClass::Other;
    }
    return inputClassForHwi(effectiveItype(AmplifierGenericObject::inputTypeAt(*preset, input), setting));
}

} // namespace

SourceMap::SourceMap()
    : SourceMap([](const LoudspeakerSystemObject *system) { return system->availableInputs(); })
{
}

// The snapshot is read on later calls of sourcesOf, not here, so it must live as long as the map
// is asked. Without one, the live routing model is used.
SourceMap::SourceMap(InputsReader inputsOf, const RoutingSnapshot *routing)
    : m_inputsOf(std::move(inputsOf))
    , m_routing(routing)
{
}

const SourceMap::Sources &SourceMap::sourcesOf(const LoudspeakerSystemObject *system)
{
    const auto kept = m_systems.constFind(system);
    if (kept != m_systems.constEnd())
        return *kept;
    // The entry is made before the tracing, so an empty result is remembered as well and not
    // traced again.
    Sources &sources = m_systems[system];
    const DevicesModel *devices = system->devicesModel();
    const RoutingModel *routing = devices ? devices->routingModel() : nullptr;
    if (!routing)
        return sources;
    for (const QString &input : m_inputsOf(system)) {
        DeviceObject *outDevice = nullptr;
        QString outPortId;
        if (m_routing) {
            if (const RoutingSnapshot::Row *row = m_routing->rowByInput(system, input)) {
                outDevice = row->outDevice;
                outPortId = row->outPortId;
            }
        } else if (const RoutingObject *row = routing->routingObjectByInput(system, input)) {
            outDevice = row->outDevice();
            if (outDevice)
                outPortId = row->outPortId();
        }
        auto *amplifier = qobject_cast<AmplifierGenericObject *>(outDevice);
        // All or nothing: if the first input is fed by an amplifier with a DSP and the second is
        // unconnected, the sources of the first are dropped too. An unconnected input arrives here
        // as a null device, which qobject_cast passes on as null.
        if (!amplifier || !factsOf(amplifier).hasDsp) {
            sources.clear();
            return sources;
        }
        for (const Source &source : sourcesOfOutput(amplifier, outPortId))
            sources.insert(amplifier, source);
    }
    return sources;
}

Zan::UserInputType SourceMap::userInputOf(const AmplifierGenericObject *amplifier)
{
    return factsOf(amplifier).userInput;
}

const SourceMap::AmplifierFacts &SourceMap::factsOf(const AmplifierGenericObject *amplifier)
{
    auto kept = m_amplifiers.constFind(amplifier);
    // The DSP test and the user input are read together once, so all answers of one map rest on
    // the same setting.
    if (kept == m_amplifiers.constEnd())
        kept = m_amplifiers.insert(amplifier, {amplifier->dspId() >= 0, storedUserInput(amplifier)});
    return *kept;
}

const QVector<SourceMap::Source> &SourceMap::sourcesOfOutput(AmplifierGenericObject *amplifier, const QString &outPortId)
{
    // The port belongs to the key because one amplifier may feed different systems from different
    // outputs; systems on the same output share one lookup.
    const QPair<const AmplifierGenericObject *, QString> key(amplifier, outPortId);
    auto kept = m_outputs.constFind(key);
    if (kept == m_outputs.constEnd())
        kept = m_outputs.insert(key, amplifier->srcInputsForOutPort(outPortId));
    return *kept;
}

QSet<QPair<AmplifierGenericObject *, Zan::TIAddr>> dspInsForSpeaker(const LoudspeakerSystemObject *system)
{
    // This map lives for one call; a caller with many systems gains by passing its own to the
    // other overload.
    SourceMap sources;
    return dspInsForSpeaker(system, sources);
}

QSet<QPair<AmplifierGenericObject *, Zan::TIAddr>> dspInsForSpeaker(const LoudspeakerSystemObject *system,
                                                                     SourceMap &map)
{
    // Being a set, it holds an input once even if it reaches the system through several outputs.
    QSet<QPair<AmplifierGenericObject *, Zan::TIAddr>> inputs;
    const SourceMap::Sources &sources = map.sourcesOf(system);
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        inputs.insert({it.key(), it.value().first});
    return inputs;
}

QMultiHash<AmplifierGenericObject *, Zan::Inputtype> dspHwInsForSpeaker(const LoudspeakerSystemObject *system)
{
    SourceMap sources;
    return dspHwInsForSpeaker(system, sources);
}

QMultiHash<AmplifierGenericObject *, Zan::Inputtype> dspHwInsForSpeaker(const LoudspeakerSystemObject *system,
                                                                        SourceMap &map)
{
    QMultiHash<AmplifierGenericObject *, Zan::Inputtype> types;
    const SourceMap::Sources &sources = map.sourcesOf(system);
    // userInputOf may add to the map's amplifiers during this loop, which leaves the sources being
    // walked untouched.
    for (auto it = sources.cbegin(); it != sources.cend(); ++it)
        types.insert(it.key(), effectiveItype(it.value().second, map.userInputOf(it.key())));
    return types;
}

InputClass inputClassForDspChannel(const AmplifierGenericObject *amplifier, const Zan::TIAddr &input)
{
    return inputClassUnder(amplifier, input, storedUserInput(amplifier));
}

InputClass inputClassForSpeaker(const LoudspeakerSystemObject *system)
{
    SourceMap sources;
    return inputClassForSpeaker(system, sources);
}

InputClass inputClassForSpeaker(const LoudspeakerSystemObject *system, SourceMap &sources)
{
    bool anyAboveComponent = false;
    bool allDigital = true;
    // The numeric order of InputClass matters here: renumbering its values would change which
    // inputs count as above Component.
    for (const auto &input : dspInsForSpeaker(system, sources)) {
        const InputClass c = inputClassUnder(input.first, input.second, sources.userInputOf(input.first));
        anyAboveComponent = anyAboveComponent || int(c) > int(InputClass::Component);
        allDigital = allDigital && c == InputClass::Digital;
    }
    // Must come before the test of allDigital: with no sources the loop does not run and
    // allDigital is still true, yet the answer has to be Analog.
    if (!anyAboveComponent)
        return InputClass::Analog;
    return allDigital ? InputClass::Digital : InputClass::Other;
}

} // namespace Qel::Kep
