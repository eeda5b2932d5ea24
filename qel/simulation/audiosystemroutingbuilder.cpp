/*
 * Turns the scenario's speakers, DSPs and routing rows into one acoustic system whose connections
 * run from DSP outputs to DSP or speaker inputs. The constructor fills the system, wire reads the
 * scenario and makes the connections, and finish hands the result over; they must run in that
 * order, once. Within wire, beam-steered systems are joined to their DSPs first, then DSP inputs
 * are assigned to subsystems, and rows become connections only if no input is claimed by two.
 * Repeated scenario reads are kept in mutable hashes behind const lookup methods. Lists taken from
 * hashes are sorted wherever their order could affect the result.
 */
#include "qel/simulation/audiosystemroutingbuilder.h"

#include "qel/logging.h"
#include "qel/preset/inputtypes.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/devicesmodel.h"
#include "qel/scenario/portids.h"
#include "qel/scenario/routingmodel.h"
#include "qel/scenario/routingobject.h"
#include "qel/scenario/signalsources.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenariofieldkeys.h"

#include "zan/acoustics/radiatorenvironment.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treetags.h"

#include <QElapsedTimer>

#include <algorithm>

namespace Qel {

namespace {

constexpr double TwoPi = 6.283185307179586;
constexpr int HardwarePortCount = 26; // "hwi.0" to "hwi.25"
const QString HardwareInputPrefix = QStringLiteral("hwi");

using Input = Zan::AudioSystem::Input;

// The number of output filters is the DSP's output count, the upper bound for a port in
// connectionsOf.
std::size_t nOutputsOf(const Zan::AudioSystem::DSP &dsp)
{
    return dsp._itl->outFilters.size();
}

// The hardware input type a DSP device's receiving port names ("hwi.<type>"); none for any other id.
std::optional<int> hardwarePortType(const QString &portId)
{
    const QStringList parts = portId.split(QLatin1Char('.'));
    // "hwi.3" passes and gives 3. "hwi" alone and "hwi.1.2" fail on the part count, "hwi.x" fails
    // in toInt, and "hwi.26" fails the range check below.
    if (parts.size() != 2 || parts.first() != HardwareInputPrefix)
        return std::nullopt;
    bool ok = false;
    const int type = parts.last().toInt(&ok);
    if (!ok || type < 0 || type >= HardwarePortCount)
        return std::nullopt;
    return type;
}

QString nameOrNull(const DeviceObject *device)
{
    return device ? device->name() : QStringLiteral("null");
}

// The devices model's row of each object, so that nothing depends on the hash seed.
template <typename Object>
void sortInModelOrder(QVector<Object> &objects, const ScenarioDbManager *manager)
{
    const DevicesModel *model = manager ? manager->part<DevicesModel>() : nullptr;
    // Without a devices model the object's id itself is the sort key, so the order still does not
    // depend on hashing or addresses.
    const auto row = [model](const DeviceObject *object) { return model ? model->rowById(object->myId()) : object->myId(); };
    std::stable_sort(objects.begin(), objects.end(), [&row](const auto &a, const auto &b) { return row(a) < row(b); });
}

// The hardware sources of a passive system in a fixed order: devices in model order, types ascending.
QVector<QPair<const AmplifierGenericObject *, Zan::Inputtype>> orderedHardwareSources(const LoudspeakerSystemObject *system,
                                                                                      const ScenarioDbManager *manager,
                                                                                      Kep::SourceMap &map)
{
    const QMultiHash<AmplifierGenericObject *, Zan::Inputtype> sources = Kep::dspHwInsForSpeaker(system, map);
    QVector<const DeviceObject *> devices;
    // The multi-hash holds a device once per input type, so uniqueKeys is needed to visit each
    // device, and later its types, a single time.
    for (AmplifierGenericObject *device : sources.uniqueKeys())
        devices.append(device);
    sortInModelOrder(devices, manager);
    QVector<QPair<const AmplifierGenericObject *, Zan::Inputtype>> ordered;
    for (const DeviceObject *device : devices) {
        // The downcast holds because every pointer in the list came from an AmplifierGenericObject
        // key above. The const_cast only restores the key type that the hash lookup takes; the
        // device is not modified.
        auto *amplifier = static_cast<AmplifierGenericObject *>(const_cast<DeviceObject *>(device));
        QList<Zan::Inputtype> types = sources.values(amplifier);
        std::sort(types.begin(), types.end());
        for (Zan::Inputtype type : types)
            ordered.append({amplifier, type});
    }
    return ordered;
}

// What a build reads once: the kept value, made the first time.
template <typename Key, typename Value, typename Make>
Value keptOnce(QHash<Key, Value> &kept, const Key &key, const Make &make)
{
    // make runs only on a miss, and the value goes back as a copy, so a later insertion that
    // rehashes the table cannot invalidate what a caller holds. A kept value is never refreshed,
    // which is why a builder serves a single build.
    auto found = kept.constFind(key);
    if (found == kept.constEnd())
        found = kept.insert(key, make());
    return *found;
}

// For amplifiers this picks the base preset rather than preset(). It is used while subsystems
// claim inputs; the routing rows look at the preset stored in the DSP table instead.
const Zan::DPreset *basePresetOf(const DeviceObject *device)
{
    if (const auto *amplifier = qobject_cast<const AmplifierObject *>(device))
        return amplifier->basePreset();
    return device->preset();
}

} // namespace

QVector<int> dspInputsForHardwareInput(int hardwareInputType, const DeviceObject *device, const Zan::DPreset *preset)
{
    QVector<int> indices;
    if (!preset || !device)
        return indices;
    const auto setting = Zan::UserInputType(device->dspUserInput());
    // The wildcard stands at the input number, so one address comes back per input that has a
    // type, and at(1).second below reads that number. With effective types 5, 7, 5 on inputs 0 to
    // 2, asking for 5 gives {0, 2}.
    const Zan::TIBAddr types{Zan::DeviceTag, Zan::InputTag, Zan::TIBAddr::Wildcard{}, Zan::InputTypeTag};
    for (const Zan::TIAddr &address : preset->compileAddrs(types)) {
        const auto type = Zan::Inputtype(preset->readValue(address).toInt());
        if (effectiveItype(type, setting) == hardwareInputType)
            indices.append(address.at(1).second);
    }
    // Sorting makes the result independent of the order in which the preset lists its addresses.
    std::sort(indices.begin(), indices.end());
    return indices;
}

AudioSystemRoutingBuilder::AudioSystemRoutingBuilder(const ScenarioDbManager *manager, SpeakerTable speakers,
                                                     DspTable dsps, VmDSP vmDsp)
    : manager(manager)
    , dsps(std::move(dsps))
    , vmDsp(std::move(vmDsp))
{
    // Without a manager or a scenario the system keeps the threshold and air it was constructed
    // with.
    if (const Scenario *scenario = manager ? manager->scenario() : nullptr) {
        // The factor turns a frequency into an angular frequency: 100 becomes about 628.3.
        result.system.coherentThresholdOmg = scenario->get(ScenarioField::CoherentThreshold) * TwoPi;
        Zan::RadiatorEnvironment &air = *result.system.environment();
        air.setTemperature(scenario->get(ScenarioField::Temperature));
        air.setHumidity(scenario->get(ScenarioField::Humidity));
        air.setAirAbsorption(scenario->get(ScenarioField::AirAbsorption));
    }
    result.speakers = std::move(speakers);
    // Read from result, because the parameter was moved from on the line above. Adding in model
    // order gives the system the same speaker sequence each time, whatever the hash order.
    QVector<const LoudspeakerSystemObject *> systems = result.speakers.keys().toVector();
    sortInModelOrder(systems, manager);
    for (const LoudspeakerSystemObject *system : systems)
        result.system.addSpeaker(result.speakers.value(system));
    // this-> is needed: the parameter of the same name hides the member and has already been moved
    // from.
    QVector<const DeviceObject *> devices = this->dsps.keys().toVector();
    sortInModelOrder(devices, manager);
    for (const DeviceObject *device : devices)
        result.system.addDsp(this->dsps.constFind(device)->first);
}

AudioSystemRoutingBuilder::ExtendedSystem AudioSystemRoutingBuilder::build(const Zan::ExcitationSpectrum *signal,
                                                                           const SubsystemGainInfo &gains)
{
    wire(signal);
    return finish(gains);
}

bool AudioSystemRoutingBuilder::wire(const Zan::ExcitationSpectrum *signal)
{
    QElapsedTimer timer;
    timer.start();
    withInputSignal = signal != nullptr;
    // One step of the GUI thread: the scenario stays as it is while the rows and sources are kept. The
    // rows' ends are read once, for the sources behind the systems and for the connections.
    const Kep::RoutingSnapshot rows(manager ? manager->part<RoutingModel>() : nullptr);
    // The source map asks for a system's inputs through inputsOf, so its lookups and those of
    // connectionsOf share one kept list. It also holds a pointer to rows, which therefore has to
    // be declared before it and outlive it.
    Kep::SourceMap sources([this](const LoudspeakerSystemObject *system) { return inputsOf(system); }, &rows);
    if (withInputSignal) {
        result.system.setInputSignal(signal);
        // What the levels will need of each system, read here, where the scenario may be read.
        for (auto it = result.speakers.constBegin(); it != result.speakers.constEnd(); ++it) {
            // finish may run on another thread and must not touch these objects, so the output
            // number, input class and name are copied out now.
            const LoudspeakerSystemObject *system = it.key();
            facts.insert(system, {vmOutOf(system), int(Kep::inputClassForSpeaker(system, sources)), system->name()});
        }
    }
    // Beam wiring goes first. Connections keep the first entry for an input, so no routing row can
    // replace an internal one.
    buildRoutingBeamArrayInternal();
    conflicts = buildRoutingExternal(sources, rows);
    qCDebug(lcSimulation).nospace() << "Routing wired in " << timer.nsecsElapsed() / 1000 << " us";
    if (!conflicts.isEmpty())
        qCDebug(lcSimulation) << "Refusing to build AudioSystem due to conflicting speakers";
    return !conflicts.isEmpty();
}

AudioSystemRoutingBuilder::ExtendedSystem AudioSystemRoutingBuilder::finish(const SubsystemGainInfo &gains)
{
    if (!conflicts.isEmpty()) {
        // A fresh object goes back instead of result, which at this point holds the speakers, DSPs
        // and beam wiring but no connection from a routing row.
        ExtendedSystem refused;
        refused.conflictingSystems = conflicts;
        return refused;
    }
    if (withInputSignal) {
        QElapsedTimer timer;
        timer.start();
        // The levels work on the members of result, so this has to come before result is moved out
        // below. Without a signal the headrooms and both level lists stay empty.
        NormalizationResult levels = normalizeAudioSystem(gains);
        result.headrooms = std::move(levels.headrooms);
        result.analogInputLevels = std::move(levels.analogInputLevels);
        result.digitalInputLevels = std::move(levels.digitalInputLevels);
        qCDebug(lcSimulation).nospace() << "Levels normalised in " << timer.nsecsElapsed() / 1000 << " us";
    }
    // Once per builder: the result leaves it rather than being copied and freed with it.
    return std::move(result);
}

std::optional<Zan::AudioSystem::DSP> AudioSystemRoutingBuilder::dspOf(const DeviceObject *device) const
{
    const auto found = dsps.constFind(device);
    if (found == dsps.constEnd())
        return std::nullopt;
    return found->first;
}

QVector<int> AudioSystemRoutingBuilder::inputsForHardwareInput(int type, const DeviceObject *device,
                                                               const Zan::DPreset *preset) const
{
    // The preset is part of the key because the same device and type are asked about with two
    // presets: the base preset for the claims and the DSP table's preset for the rows. The answers
    // may differ and must not be mixed.
    return keptOnce(hardwareInputs, HardwareInputKey(device, {preset, type}),
                    [&] { return dspInputsForHardwareInput(type, device, preset); });
}

int AudioSystemRoutingBuilder::vmOutOf(const LoudspeakerSystemObject *system) const
{
    return keptOnce(vmOuts, system, [system] { return system->vmOutNumber(); });
}

QStringList AudioSystemRoutingBuilder::inputsOf(const DeviceObject *device) const
{
    return keptOnce(availableInputs, device, [device] { return device->availableInputs(); });
}

QStringList AudioSystemRoutingBuilder::outputsOf(const DeviceObject *device) const
{
    return keptOnce(availableOutputs, device, [device] { return device->availableOutputs(); });
}

void AudioSystemRoutingBuilder::buildRoutingBeamArrayInternal()
{
    // Hash order does no harm here, since each system only joins its own DSP to its own speaker.
    for (auto it = result.speakers.constBegin(); it != result.speakers.constEnd(); ++it) {
        const auto *beam = qobject_cast<const BeamLoudspeakerSystemObject *>(it.key());
        if (!beam || !beam->hasBeamsteering())
            continue;
        if (const std::optional<Zan::AudioSystem::DSP> dsp = dspOf(beam))
            internallyConnectDspSpeaker(result.system, *dsp, it.value(), beam);
    }
}

// Works in two passes. The first lets the systems claim DSP inputs for their subsystems; the
// second turns rows into connections. They cannot be merged, because a row from the virtual matrix
// finds its output port through the finished division.
QVector<const LoudspeakerSystemObject *> AudioSystemRoutingBuilder::buildRoutingExternal(Kep::SourceMap &sources,
                                                                                       const Kep::RoutingSnapshot &rows)
{
    QVector<const LoudspeakerSystemObject *> systems = result.speakers.keys().toVector();
    sortInModelOrder(systems, manager);
    // Sorting by subsystem decides who is reported in a conflict: if systems on outputs 1 and 3
    // need the same DSP input, output 1 claims it and the system on 3 is listed. The stable sort
    // keeps model order among systems of one subsystem.
    std::stable_sort(systems.begin(), systems.end(),
                     [this](const LoudspeakerSystemObject *a, const LoudspeakerSystemObject *b) {
                         return vmOutOf(a) < vmOutOf(b);
                     });
    SubsystemDivision division;
    QVector<const LoudspeakerSystemObject *> conflicts;
    for (const LoudspeakerSystemObject *system : systems) {
        const int subsystem = vmOutOf(system);
        if (system->hasBeamsteering()) {
            // A beam-steered system is fed through input 0 of the DSP filed under the system
            // itself, so there are no amplifier sources to look up.
            if (const std::optional<Zan::AudioSystem::DSP> dsp = dspOf(system))
                division.insert(dsp->input(0), subsystem);
            continue;
        }
        QVector<Input> inputs;
        for (const auto &source : orderedHardwareSources(system, manager, sources)) {
            // A source device without a DSP in this build has no inputs to claim and is passed
            // over.
            const std::optional<Zan::AudioSystem::DSP> dsp = dspOf(source.first);
            if (!dsp)
                continue;
            for (int index : inputsForHardwareInput(source.second, source.first, basePresetOf(source.first)))
                inputs.append(dsp->input(std::size_t(index)));
        }
        for (const Input &input : inputs) {
            // Several systems may share an input as long as they belong to the same subsystem. The
            // break lists a conflicting system once, however many of its inputs clash.
            const auto claimed = division.constFind(input);
            if (claimed == division.constEnd()) {
                division.insert(input, subsystem);
            } else if (*claimed != subsystem) {
                conflicts.append(system);
                break;
            }
        }
    }
    if (!conflicts.isEmpty())
        return conflicts;
    for (const Kep::RoutingSnapshot::Row &row : rows.rows()) {
        // A connection is an (output, input) pair but is stored under its input, hence the swap:
        // an output may feed many inputs, an input takes one output.
        for (const Connection &connection : connectionsOf(row, division))
            result.system.connections.emplace(connection.second, connection.first); // the first row wins
    }
    return conflicts;
}

QVector<AudioSystemRoutingBuilder::Connection>
AudioSystemRoutingBuilder::findAudioConnectionsForRoutingObject(const RoutingObject *row,
                                                                const SubsystemDivision &division) const
{
    if (!row)
        return {};
    // Goes through the same conversion and code as the rows of a build, so a single row gives the
    // same connections here as there.
    return connectionsOf(Kep::RoutingSnapshot::rowOf(*row), division);
}

QVector<AudioSystemRoutingBuilder::Connection>
AudioSystemRoutingBuilder::connectionsOf(const Kep::RoutingSnapshot::Row &row, const SubsystemDivision &division) const
{
    const DeviceObject *inDevice = row.inDevice;
    const auto *inSystem = qobject_cast<const LoudspeakerSystemObject *>(inDevice);
    const std::optional<Zan::AudioSystem::DSP> inDsp = dspOf(inDevice);
    QVector<int> indices;
    Kep::InputClass inputClass = Kep::InputClass::Analog;
    // The receiver is settled in three cases, and the order matters: a loudspeaker system with its
    // own DSP is entered at DSP input 0, another DSP device at the inputs its hardware port feeds,
    // and a system without DSP directly at a speaker input. A receiver that fits none leaves
    // indices empty and yields no connection.
    if (inDsp && inSystem) {
        indices = {0};
    } else if (inDsp) {
        const std::optional<int> type = hardwarePortType(row.inPortId);
        if (!type) {
            qCDebug(lcSimulation) << "Unsupported port id:" << row.inPortId;
            return {};
        }
        // One hardware port can feed several DSP inputs, so a single row may produce several
        // connections.
        indices = inputsForHardwareInput(*type, inDevice, dsps.constFind(inDevice)->second.get());
        inputClass = Kep::inputClassForHwi(Zan::Inputtype(*type));
    } else if (const auto speaker = inSystem ? result.speakers.constFind(inSystem) : result.speakers.constEnd();
               speaker != result.speakers.constEnd()) {
        const int index = inputsOf(inSystem).indexOf(row.inPortId); // the row's inPortIndex
        if (index < 0 || std::size_t(index) >= speaker->radiators.size()) {
            qCWarning(lcSimulation) << "Connection into" << inSystem->name() << "names input" << row.inPortId
                                    << "which its speaker does not have: refused";
            return {};
        }
        indices = {index};
        inputClass = Kep::InputClass::Component;
    }
    if (indices.isEmpty())
        return {};

    const DeviceObject *outDevice = row.outDevice;
    const std::optional<Zan::AudioSystem::DSP> outDsp = dspOf(outDevice);
    const bool fromVirtualMatrix = outDevice && outDevice->myId() == DevicesModel::VirtualMatrixId;
    if (!outDsp) {
        // Without an input signal, a virtual matrix that has no DSP is passed over without a
        // warning.
        if (withInputSignal || !fromVirtualMatrix)
            qCWarning(lcSimulation) << "Connection refers to non-existing output device" << nameOrNull(outDevice);
        return {};
    }
    QVector<Connection> connections;
    for (int index : indices) {
        const Input target =
            inDsp ? inDsp->input(std::size_t(index)) : result.speakers.constFind(inSystem)->input(std::size_t(index));
        // indexOf gives -1 for an unknown port id, which the range check below refuses. For the
        // virtual matrix this value is replaced, because there the receiver's subsystem picks the
        // output, not the row's port.
        int port = outputsOf(outDevice).indexOf(row.outPortId); // the row's outPortIndex
        if (fromVirtualMatrix) {
            if (inSystem) {
                port = vmOutOf(inSystem);
            } else {
                const auto subsystem = division.constFind(target);
                // An input that no loudspeaker system claimed has no subsystem, so the matrix has
                // no output for it.
                if (subsystem == division.constEnd())
                    continue;
                port = *subsystem;
            }
            // Digital outputs follow the analog ones. With 4 subsystems, subsystem 2 is fed from
            // port 2 when analog and from port 6 when digital.
            if (inputClass == Kep::InputClass::Digital)
                port += nSubsystems();
        }
        if (port < 0 || std::size_t(port) >= nOutputsOf(*outDsp)) {
            qCWarning(lcSimulation) << "Connection from" << outDevice->name() << "names output" << row.outPortId
                                    << "which its DSP does not have: refused";
            // Only this target is dropped; the row's other inputs are still tried.
            continue;
        }
        connections.append({outDsp->output(std::size_t(port)), target});
    }
    return connections;
}

} // namespace Qel
