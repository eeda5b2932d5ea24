/*
 * Four builders turn device presets into DSP objects: input filters, output filters and, for each
 * output, the indices of the inputs that feed it. These lists are matched by position, so a silent
 * output still takes its place in each of them. The two amplifier builders pass one device at a
 * time through enterDsp, which turns a Zan exception into a missing table entry; the
 * virtual-matrix and beam builders catch it themselves and return an empty result. Logical-channel
 * amplifiers also share one PlayedChannels cache for the length of a build.
 */
#include "qel/simulation/scenariodsps.h"

#include "qel/beam/channelfilterstack.h"
#include "qel/logging.h"
#include "qel/preset/devamplifier.h"
#include "qel/preset/devinputtypes.h"
#include "qel/preset/xoverpresetids.h"
#include "qel/project/dbmanager.h"
#include "qel/scenario/amplifier2object.h"
#include "qel/scenario/amplifierobject.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/signalsources.h"
#include "qel/scenario/virtualmatrixobject.h"
#include "qel/simulation/channelfilterbuilders.h"
#include "qel/speakers/speakerlibpresetsearchhelper.h"

#include "zan/acoustics/bandlimiter.h"
#include "zan/common/exception.h"
#include "zan/binary/amplifiercharacteristic.h"
#include "zan/device/dsdid.h"
#include "zan/preset/dpreset.h"
#include "zan/preset/presetfilters.h"
#include "zan/preset/tibaddr.h"
#include "zan/preset/treeitem.h"
#include "zan/preset/treeitemaddresshelper.h"
#include "zan/preset/treetags.h"
#include "zan/response/bypassfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/mutefilter.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"

#include <algorithm>
#include <map>
#include <utility>

namespace Qel {

namespace {

using DSP = Zan::AudioSystem::DSP;
using FilterPtr = std::shared_ptr<const Zan::Filter>;
using Limiters = std::vector<Zan::BandLimiter>;

// The converter's full-scale level turned from dBu into dBV (0 dBu = 0.77459667 V).
constexpr double DbuToDbv = 2.218487487657987;
// Equals what indexOf answers for a type that is not there, and doubles as the fallback for an
// absent output map entry, so both cases read as "no channel".
constexpr int NoInput = -1;

const Zan::TIAddr DeviceAddr{Zan::DeviceTag};

// j counts from zero and is also the position of the input in the DSP's input list, so a routing
// index and an address index are the same number.
Zan::TIAddr inputAddr(int j)
{
    return {Zan::DeviceTag, Zan::InputTag, j};
}

Zan::TIAddr outputAddr(int k)
{
    return {Zan::DeviceTag, Zan::OutputTag, k};
}

// Counts the input items present; the loops that address inputs 0 to n - 1 rely on their indices
// running without gaps.
int nInputs(const Zan::DPreset *preset)
{
    return preset->itemForAddress(DeviceAddr)->childrenByXmlTag(Zan::InputTag).size();
}

Zan::Inputtype inputTypeAt(const Zan::DPreset *preset, const Zan::TIAddr &channel)
{
    return Zan::Inputtype(preset->readValue(channel.child(Zan::InputTypeTag)).toInt());
}

// The address is looked up first, so an item the preset lacks gives the fallback instead of a
// failed read. The value itself is not range-checked: callers do that.
int intAtOr(const Zan::DPreset *preset, const Zan::TIAddr &address, int fallback)
{
    return preset->hasAddress(address) ? preset->readValue(address).toInt() : fallback;
}

// A silent output needs a real filter, because leaving it out would shift the numbers of the
// outputs after it.
FilterPtr muted()
{
    return std::make_shared<Zan::MuteFilter>(Zan::StandardGrid);
}

// outputs, routing and limiters each hold one entry per output, in the same order. The limiters
// are no constructor argument and are set afterwards, before the DSP is handed to anyone.
DSP makeDsp(DSP::FilterList inputs, DSP::FilterList outputs, std::vector<std::vector<std::size_t>> routing,
            std::vector<Limiters> limiters)
{
    DSP dsp(std::move(inputs), std::move(outputs), std::move(routing));
    dsp._itl->limiters = std::move(limiters);
    return dsp;
}

// An output's parts without its position, so that several hardware outputs can take copies of one
// logical channel. The copies share the filter. A default-made one has a null filter, so whoever
// makes one supplies a filter, if only a muted one.
struct Channel
{
    FilterPtr filter;
    Limiters limiters;
    // Read only where routing goes by type. Logical-channel amplifiers leave it off, since their
    // route comes from the input reference.
    Zan::Inputtype inputType = Zan::InputOff;
};

// Per output, the first input of each type the output's own type needs, types ascending. A type the
// inputs lack is left out: an index of -1 would break every computation through the output.
std::vector<std::size_t> routeByInputType(Zan::Inputtype outputType, const QVector<Zan::Inputtype> &inputTypes)
{
    QList<Zan::Inputtype> needed = Dev::inputItypesRequiredByOutputItype(outputType).values();
    // The order in which values() hands out the types is not relied on; sorted, the same preset
    // gives the same route in every build.
    std::sort(needed.begin(), needed.end());
    std::vector<std::size_t> route;
    for (Zan::Inputtype type : needed) {
        // indexOf stops at the first match. With input types {A, B, A} and an output needing A and
        // B, A sorting first, the route is {0, 1} and input 2 is not used.
        const int index = inputTypes.indexOf(type);
        if (index == NoInput)
            qCCritical(lcSimulation) << "Inconsistent Preset:" << type << "not found in inputs!";
        else
            route.push_back(std::size_t(index));
    }
    return route;
}

// Works in three steps: inputs with their clip levels, logical channels, then the hardware outputs
// drawn from those channels. fullBuild reaches the inputs only. Exceptions are left to enterDsp.
DSP buildAmplifierDsp(const AmplifierObject *amplifier, const Zan::DPreset *preset,
                      const Zan::AmplifierCharacteristic &characteristic, bool fullBuild)
{
    const auto userInput = Zan::UserInputType(amplifier->dspUserInput());
    DSP::FilterList inputs;
    std::vector<double> clips;
    QVector<Zan::Inputtype> inputTypes;
    for (int j = 0; j < nInputs(preset); ++j) {
        const Zan::TIAddr address = inputAddr(j);
        inputs.push_back(buildFilterFromChannelItem(preset, address, fullBuild, userInput));
        const bool digital = Kep::inputClassForDspChannel(amplifier, address) == Kep::InputClass::Digital;
        // A digital input clips at full scale, 0 dB. An analog one clips at its converter's level,
        // given in dBu and stored in dBV: 24 dBu would become about 21.78.
        clips.push_back(digital ? 0.0 : characteristic.adcInDefault_dBu() - DbuToDbv);
        inputTypes.append(inputTypeAt(preset, address));
    }
    QVector<Channel> channels;
    for (int k = 0; k < Zan::TreeItemAddressHelper::nOutputs(preset); ++k) {
        const Zan::TIAddr address = outputAddr(k);
        channels.append({buildFilterFromChannelItem(preset, address, true, userInput),
                         buildLimitersFromChannelItem(preset, address), inputTypeAt(preset, address)});
    }
    QVector<Channel> outputs;
    // With a configurable output count, hardware outputs and logical channels are numbered
    // separately, and each hardware output names the channel it plays. With two channels and the
    // maps 0, 0, 1 and none, the outputs are channel 0 twice, channel 1 and a muted one.
    if (characteristic.isNOutputsUserConfigurable()) {
        for (int j = 0; j < Dev::nOutputsMax(preset); ++j) {
            const int d = intAtOr(preset, {Zan::DeviceTag, Zan::HardwareOutputTag, j, Zan::OutputMapTag}, NoInput);
            // An absent, negative or too large map entry mutes the output instead of dropping it,
            // so the position in the list stays the hardware output number.
            outputs.append(d >= 0 && d < channels.size() ? channels.at(d) : Channel{muted(), {}, Zan::InputOff});
        }
    } else {
        outputs = channels;
    }
    DSP::FilterList outFilters;
    std::vector<std::vector<std::size_t>> routing;
    std::vector<Limiters> limiters;
    for (const Channel &output : outputs) {
        outFilters.push_back(output.filter);
        // Looked up after the mapping, so two hardware outputs playing the same channel get the
        // same route.
        routing.push_back(routeByInputType(output.inputType, inputTypes));
        limiters.push_back(output.limiters);
    }
    DSP dsp = makeDsp(std::move(inputs), std::move(outFilters), std::move(routing), std::move(limiters));
    qCDebug(lcSimulation) << "Setting input clips to" << QVector<double>(clips.begin(), clips.end()) << "for"
                          << amplifier->name();
    // Moved only now because the debug line above still reads the values. There is one per input,
    // in input order.
    dsp.setInputClips_dB(std::move(clips));
    return dsp;
}

// The speaker presets one build's logical channels play, each found once, and each channel played built
// once: the amplifiers of a scenario play the same few channels, and a preset's lookup (a copy from its
// list) and a channel's FIR (its spectrum) cost more than the rest of a DSP. Outputs copy the channel's
// stack, sharing its filters, as they share its limiters.
class PlayedChannels
{
public:
    explicit PlayedChannels(const SpeakerLibrary *library) : m_search(library) {}

    // Null when no definition file has the preset.
    const Zan::DPreset *preset(const Amp2::FullId &id)
    {
        // A null result is stored as well, so a preset that cannot be found is searched for once,
        // however many channels refer to it.
        auto found = m_presets.find(id);
        if (found == m_presets.end())
            found = m_presets.emplace(id, m_search.findPreset(id)).first;
        // The map keeps ownership. Its nodes do not move on insertion, so the pointer holds as
        // long as this object does.
        return found->second.get();
    }

    // Cannot be copied because of the unique_ptr, so channel() hands out a reference into the map.
    struct Played
    {
        std::unique_ptr<ChannelFilterStack> stack;
        Limiters limiters;
    };
    // Channel channelId of the preset found for id.
    const Played &channel(const Amp2::FullId &id, const Zan::DPreset *speakerPreset, int channelId)
    {
        // speakerPreset must not be null and channelId must be one of its outputs; amp2Channel
        // checks both before calling.
        const auto key = std::make_pair(id, channelId);
        auto found = m_channels.find(key);
        if (found == m_channels.end()) {
            const Zan::TIAddr address = outputAddr(channelId);
            // Built before anything enters the map: if building throws, no entry is left behind
            // and the next request tries again. The sample rate is the speaker preset's.
            Played played{buildChannelFilterStack(speakerPreset->itemForAddress(address), true,
                                                  Zan::readSamplerate(speakerPreset)),
                          buildLimitersFromChannelItem(speakerPreset, address)};
            found = m_channels.emplace(key, std::move(played)).first;
        }
        return found->second;
    }

private:
    const SpeakerLibPresetSearchHelper m_search;
    std::map<Amp2::FullId, std::unique_ptr<Zan::DPreset>> m_presets;
    std::map<std::pair<Amp2::FullId, int>, Played> m_channels;
};

// One logical channel: the channel of the speaker preset its input plays, through the device output.
Channel amp2Channel(const Zan::DPreset *preset, int k, int inputRef, PlayedChannels &played)
{
    const Zan::TIAddr output = outputAddr(k);
    const int channelId = preset->readValue(output.child(Zan::SpeakerComponentChannelIdTag)).toInt();
    // The preset reference sits on the input, the channel id on the output. Outputs 0 and 1 that
    // both refer to input 2, with channel ids 0 and 1, therefore play two channels of the same
    // speaker preset.
    const Amp2::FullId id =
        Amp2::readFullId(preset->itemForAddress(inputAddr(inputRef).child(Zan::SpeakerPresetRefTag)));
    const Zan::DPreset *speakerPreset = played.preset(id);
    // The null check has to come first, as the last condition reads the preset's output count.
    if (speakerPreset && channelId >= 0 && channelId < Zan::TreeItemAddressHelper::nOutputs(speakerPreset)) {
        const PlayedChannels::Played &channel = played.channel(id, speakerPreset, channelId);
        // The filter joins the speaker channel's stack with the amplifier's own output item; the
        // limiters come from the speaker preset alone.
        return {buildFilterFromOutItemAmp2(*channel.stack, preset, output), channel.limiters, Zan::InputOff};
    }
    // A reference that leads nowhere silences this output only. It keeps its route to the input,
    // and the rest of the amplifier is still built.
    qCWarning(lcSimulation) << "Unknown reference to SCCI" << channelId << "in" << DsdId::joinPresetId(id);
    return {muted(), {}, Zan::InputOff};
}

// Each output refers to one input by number, so input types play no part in the routing, and no
// input clips are set.
DSP buildAmp2Dsp(const Zan::DPreset *preset, PlayedChannels &played, bool fullBuild)
{
    DSP::FilterList inputs;
    const int n = nInputs(preset);
    for (int j = 0; j < n; ++j)
        inputs.push_back(buildFilterFromChannelItem(preset, inputAddr(j), fullBuild, Zan::UserInputType::Analog));
    DSP::FilterList outFilters;
    std::vector<std::vector<std::size_t>> routing;
    std::vector<Limiters> limiters;
    for (int k = 0; k < Zan::TreeItemAddressHelper::nOutputs(preset); ++k) {
        const int inputRef = preset->readValue(outputAddr(k).child(Zan::InputRefTag)).toInt();
        // With four inputs, references 0 to 3 play; -1 or 4 gives a silent output.
        if (inputRef < 0 || inputRef >= n) {
            // Plays nothing: silent, fed by nothing.
            outFilters.push_back(muted());
            routing.emplace_back();
            limiters.emplace_back();
            continue;
        }
        Channel channel = amp2Channel(preset, k, inputRef, played);
        outFilters.push_back(channel.filter);
        // The braces make a list with one element, the index of the input.
        routing.push_back({std::size_t(inputRef)});
        // channel is this output's own copy, so moving from it leaves the cached limiters as they
        // are.
        limiters.push_back(std::move(channel.limiters));
    }
    return makeDsp(std::move(inputs), std::move(outFilters), std::move(routing), std::move(limiters));
}

// Keeps one failing device from ending the whole build. The entry is inserted only once build has
// returned, so a Zan exception leaves the table without it; exceptions of other types reach the
// caller.
template <typename Build>
void enterDsp(AudioSystemRoutingBuilder::DspTable &table, const DeviceObject *device,
              std::shared_ptr<Zan::DPreset> preset, Build build)
{
    try {
        table.insert(device, {build(preset.get()), preset});
    } catch (const Zan::Exception &e) {
        qCWarning(lcSimulation) << "No DSP for" << device->name() << ":" << e.what();
    }
}

} // namespace

AudioSystemRoutingBuilder::DspTable buildDspsForAmplifiers(const QVector<AmplifierObject *> &amplifiers, bool fullBuild)
{
    AudioSystemRoutingBuilder::DspTable table;
    for (const AmplifierObject *amplifier : amplifiers) {
        std::shared_ptr<Zan::DPreset> preset = amplifier->buildPatchedPreset();
        if (!preset) {
            qCWarning(lcSimulation) << "No preset for amp" << amplifier->name();
            continue;
        }
        const DbManager *definition = amplifier->dspDefinition();
        const Zan::AmplifierCharacteristic *characteristic = definition ? definition->amplifierCharacteristic() : nullptr;
        // Covers a missing definition and a definition without amplifier data alike. Without the
        // data neither the analog clip level nor the kind of output mapping is known.
        if (!characteristic) {
            qCWarning(lcSimulation) << "No amplifier data for" << amplifier->name() << "- it has no DSP";
            continue;
        }
        // enterDsp calls the lambda before it returns, so capturing the loop's locals by reference
        // is enough.
        enterDsp(table, amplifier, preset, [&](const Zan::DPreset *p) {
            return buildAmplifierDsp(amplifier, p, *characteristic, fullBuild);
        });
    }
    return table;
}

AudioSystemRoutingBuilder::DspTable buildDspsForAmp2s(const QVector<Amplifier2Object *> &amplifiers,
                                                      const SpeakerLibrary *library, bool fullBuild)
{
    AudioSystemRoutingBuilder::DspTable table;
    // One cache for all amplifiers of this call, gone when it returns: nothing is carried over
    // into the next build.
    PlayedChannels played(library);
    for (const Amplifier2Object *amplifier : amplifiers) {
        const Zan::DPreset *live = amplifier->preset();
        if (!live) {
            qCWarning(lcSimulation) << "No preset for amp" << amplifier->name();
            continue;
        }
        enterDsp(table, amplifier, std::shared_ptr<Zan::DPreset>(live->clone()),
                 [&](const Zan::DPreset *p) { return buildAmp2Dsp(p, played, fullBuild); });
    }
    return table;
}

// A single bypass input feeds every output. Each output of the preset appears twice, once with an
// analog and once with a digital gain stage behind the same channel filter.
AudioSystemRoutingBuilder::VmDSP buildVirtualMatrixDsp(const VirtualMatrixObject *matrix)
{
    const Zan::DPreset *preset = matrix ? matrix->preset() : nullptr;
    if (!preset) {
        qCWarning(lcSimulation) << "No virtual-matrix preset: the scenario has no subsystems";
        return AudioSystemRoutingBuilder::VmDSP();
    }
    AudioSystemRoutingBuilder::VmDSP vm;
    try {
        DSP::FilterList analog;
        DSP::FilterList digital;
        for (int j = 0; j < Zan::TreeItemAddressHelper::nOutputs(preset); ++j) {
            const FilterPtr channel = buildFilterFromChannelItem(preset, outputAddr(j), true, Zan::UserInputType::Analog);
            // Pairs each stack list with its gain list, so one loop body fills both and index j
            // means preset output j in all four.
            for (auto [stages, gains] : {std::pair(&analog, &vm.analogInputGains), std::pair(&digital, &vm.digitalInputGains)}) {
                auto gain = std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, 0.0, 1.0, 0.0);
                auto stack = std::make_shared<Zan::SerialFilter>(Zan::StandardGrid);
                stack->addFilter(channel);
                stack->addFilter(gain);
                stages->push_back(stack);
                // The list receives the very gain object given to the stack, not a second one.
                gains->append(gain);
            }
        }
        // Analog outputs come first, then the digital ones. With 8 preset outputs, output 3 is
        // found at 3 for analog and at 8 + 3 = 11 for digital.
        DSP::FilterList outputs = analog;
        outputs.insert(outputs.end(), digital.begin(), digital.end());
        std::vector<std::vector<std::size_t>> routing(outputs.size(), std::vector<std::size_t>{0});
        vm.dsp.emplace(DSP::FilterList{std::make_shared<Zan::BypassFilter>(Zan::StandardGrid)}, std::move(outputs),
                       std::move(routing));
    } catch (const Zan::Exception &e) {
        qCWarning(lcSimulation) << "No virtual-matrix DSP:" << e.what() << "- the scenario has no subsystems";
        // A fresh empty result, not vm: its gain lists may already be partly filled when a later
        // channel throws.
        return AudioSystemRoutingBuilder::VmDSP();
    }
    return vm;
}

std::optional<Zan::AudioSystem::DSP> buildDspForBeamSystem(const BeamLoudspeakerSystemObject *system, bool fullBuild)
{
    const Zan::DPreset *preset = system ? system->preset() : nullptr;
    if (!preset) {
        qCWarning(lcSimulation) << "No preset for beam-steered system" << (system ? system->name() : QString())
                                << "- it has no DSP";
        return std::nullopt;
    }
    try {
        DSP::FilterList inputs{buildFilterFromChannelItem(preset, inputAddr(0), fullBuild, Zan::UserInputType::Analog)};
        DSP::FilterList outputs;
        std::vector<Limiters> limiters;
        const Zan::TIBAddr all{Zan::DeviceTag, Zan::OutputTag, Zan::TIBAddr::Wildcard{}};
        // The wildcard expands to one address per output item, and the DSP's outputs follow the
        // order of that list.
        for (const Zan::TIAddr &address : preset->compileAddrs(all)) {
            std::shared_ptr<ChannelFilterStack> stack =
                buildFilterFromChannelItem(preset, address, true, Zan::UserInputType::Analog);
            // The second part of the last address step is the output's index, by which the system
            // gives the latency of that channel.
            stack->setLatency(system->dspLatencyForChannel(address.last().second));
            outputs.push_back(stack);
            limiters.push_back(buildLimitersFromChannelItem(preset, address));
        }
        // Sized from outputs here, before the next line moves that list away. Each route holds the
        // one index 0, the only input.
        std::vector<std::vector<std::size_t>> routing(outputs.size(), std::vector<std::size_t>{0});
        return makeDsp(std::move(inputs), std::move(outputs), std::move(routing), std::move(limiters));
    } catch (const Zan::Exception &e) {
        // system cannot be null here: a null one has no preset and has already returned above.
        qCWarning(lcSimulation) << "No DSP for" << system->name() << ":" << e.what();
        return std::nullopt;
    }
}

} // namespace Qel
