// The small acoustic system of one beam array: its own DSP feeding the elements of its speaker.

#include "qel/simulation/audiosystemroutingbuilder.h"

#include "qel/logging.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"
#include "qel/speakers/speakersystemsetup.h"

#include "zan/acoustics/radiatorenvironment.h"

#include <algorithm>
#include <vector>

namespace Qel {

namespace {

// A component's DSP routes (for each of its channels, through its DSPs in order, the radiator the channel
// drives) and the speaker input its first radiator is.
struct PlacedComponent
{
    QVector<int> routes;
    // Added to each route, which counts radiators from the component's own first one.
    int firstInput = 0;
};

QVector<int> routesOf(const SpeakerComponentDescription &description)
{
    // Routes of successive DSPs are joined end to end, so a position in the list is the channel
    // number within the component.
    QVector<int> routes;
    for (const SpeakerComponentDescription::Dsp &dsp : description.dsps)
        routes += dsp.routing();
    return routes;
}

// Walks the DSP outputs in step with all routes. With two components of two radiators, routes {0,
// 1} and {1, 0} and first inputs 0 and 2, outputs 0 to 3 go to speaker inputs 0, 1, 3 and 2.
void connectComponents(Zan::AudioSystem &system, const Zan::AudioSystem::DSP &dsp, const Zan::AudioSystem::Speaker &speaker,
                       const QVector<PlacedComponent> &components)
{
    const std::size_t nOutputs = dsp._itl->outFilters.size();
    std::size_t output = 0;
    for (const PlacedComponent &component : components) {
        for (int route : component.routes) {
            const int input = component.firstInput + route;
            // Connections are stored under the speaker input, so if two routes name the same one,
            // the lower output keeps it.
            if (output < nOutputs && input >= 0 && std::size_t(input) < speaker.radiators.size())
                system.connections.emplace(speaker.input(std::size_t(input)), dsp.output(output));
            else
                qCDebug(lcSimulation) << "Beam array: DSP output" << output << "to speaker input" << input
                                      << "left out, one of them does not exist";
            // Counts left-out connections too; otherwise one missing speaker input would shift
            // every later channel to the wrong radiator.
            ++output;
        }
    }
}

} // namespace

void AudioSystemRoutingBuilder::internallyConnectDspSpeaker(Zan::AudioSystem &system, const Zan::AudioSystem::DSP &dsp,
                                                            const Zan::AudioSystem::Speaker &speaker,
                                                            const BeamLoudspeakerSystemObject *beamSystem)
{
    QVector<PlacedComponent> components;
    int firstInput = 0;
    // First inputs are summed up in component order before any reversal, because reversal changes
    // only which DSP outputs a component gets. Components with 2 and 3 radiators start at inputs 0
    // and 2; when inverted, output 0 belongs to the component starting at 2.
    for (const LoudspeakerComponentObject *component : beamSystem->components()) {
        const SpeakerComponentDescription description = component->speakerDescription();
        components.append({routesOf(description), firstInput});
        firstInput += description.nRadiators;
    }
    // The DSP channels run through the components from the other end; each keeps its own inputs.
    if (beamSystem->isDspOrderInverted())
        std::reverse(components.begin(), components.end());
    connectComponents(system, dsp, speaker, components);
}

// Does the same from a setup's cluster elements, taken in their listed order. setup.library is
// dereferenced, so it must be set unless the cluster is empty.
void AudioSystemRoutingBuilder::internallyConnectDspSpeaker(Zan::AudioSystem &system, const Zan::AudioSystem::DSP &dsp,
                                                            const Zan::AudioSystem::Speaker &speaker,
                                                            const SpeakerSystemSetup &setup)
{
    // Arrays repeat a few components: each distinct one is read from the library once.
    struct Known
    {
        DsdId::IdType<DsdId::ComponentPhantom> id;
        QVector<int> routes;
        int nRadiators;
    };
    std::vector<Known> known;
    QVector<PlacedComponent> components;
    components.reserve(setup.clusterSetup.elements.size());
    int firstInput = 0;
    for (const ClusterSetupDescription::Element &element : setup.clusterSetup.elements) {
        // A linear search, which needs nothing from the ids but equality.
        auto it = std::find_if(known.begin(), known.end(), [&](const Known &k) { return k.id == element.componentId; });
        if (it == known.end()) {
            const SpeakerComponentDescription description = setup.library->componentForId(element.componentId);
            // insert may move the vector's elements, so the iterator is taken from its result; the
            // old end iterator must not be used after this.
            it = known.insert(known.end(), {element.componentId, routesOf(description), description.nRadiators});
        }
        // Routes and radiator count are reused for a repeated component, but its first input is
        // not: the same two-radiator component placed three times starts at 0, 2 and 4.
        components.append({it->routes, firstInput});
        firstInput += it->nRadiators;
    }
    connectComponents(system, dsp, speaker, components);
}

Zan::AudioSystem AudioSystemRoutingBuilder::buildSingleBeamArraySystem(const BeamLoudspeakerSystemObject *beamSystem,
                                                                       const Zan::AudioSystem::Speaker &speaker,
                                                                       const Zan::AudioSystem::DSP &dsp,
                                                                       double temperatureC, double humidityPercent,
                                                                       bool airAbsorption)
{
    // The air comes in as plain values, so no scenario manager is needed, but the beam system's
    // components are still read while connecting.
    Zan::AudioSystem system;
    system.addDsp(dsp);
    system.addSpeaker(speaker);
    Zan::RadiatorEnvironment &air = *system.environment();
    air.setTemperature(temperatureC);
    air.setHumidity(humidityPercent);
    air.setAirAbsorption(airAbsorption);
    internallyConnectDspSpeaker(system, dsp, speaker, beamSystem);
    return system;
}

Zan::AudioSystem AudioSystemRoutingBuilder::buildSingleBeamArraySystem(const SpeakerSystemSetup &setup,
                                                                       const Zan::AudioSystem::Speaker &speaker,
                                                                       const Zan::AudioSystem::DSP &dsp)
{
    Zan::AudioSystem system;
    system.addDsp(dsp);
    system.addSpeaker(speaker);
    // Both the DSP and the speaker are already in the system here, so the connections made refer
    // to members of it.
    internallyConnectDspSpeaker(system, dsp, speaker, setup);
    return system;
}

} // namespace Qel
