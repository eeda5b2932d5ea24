// The small acoustic system of one beam array: its own DSP feeding the elements of its speaker.

#include "qel/simulation/audiosystemroutingbuilder.h"

#include "qel/logging.h"
#include "qel/scenario/beamloudspeakersystemobject.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakersystemsetup.h"

#include "zan/acoustics/radiatorenvironment.h"

#include <algorithm>

namespace Qel {

namespace {

// A component's description with the speaker input its first element feeds.
using PlacedComponent = QPair<SpeakerComponentDescription, int>;

void connectComponents(Zan::AudioSystem &system, const Zan::AudioSystem::DSP &dsp, const Zan::AudioSystem::Speaker &speaker,
                       const QVector<PlacedComponent> &components)
{
    const std::size_t nOutputs = dsp._itl->outFilters.size();
    std::size_t output = 0;
    for (const PlacedComponent &component : components) {
        for (const SpeakerComponentDescription::Dsp &description : component.first.dsps) {
            for (int route : description.routing()) {
                const int input = component.second + route;
                if (output < nOutputs && input >= 0 && std::size_t(input) < speaker.radiators.size())
                    system.connections.emplace(speaker.input(std::size_t(input)), dsp.output(output));
                else
                    qCDebug(lcSimulation) << "Beam array: DSP output" << output << "to speaker input" << input
                                          << "left out, one of them does not exist";
                ++output;
            }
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
    for (const LoudspeakerComponentObject *component : beamSystem->components()) {
        const SpeakerComponentDescription description = component->speakerDescription();
        components.append({description, firstInput});
        firstInput += description.nRadiators;
    }
    // The DSP channels run through the components from the other end; each keeps its own inputs.
    if (beamSystem->isDspOrderInverted())
        std::reverse(components.begin(), components.end());
    connectComponents(system, dsp, speaker, components);
}

void AudioSystemRoutingBuilder::internallyConnectDspSpeaker(Zan::AudioSystem &system, const Zan::AudioSystem::DSP &dsp,
                                                            const Zan::AudioSystem::Speaker &speaker,
                                                            const SpeakerSystemSetup &setup)
{
    connectComponents(system, dsp, speaker, setup.componentsWithChannelIdx());
}

Zan::AudioSystem AudioSystemRoutingBuilder::buildSingleBeamArraySystem(const BeamLoudspeakerSystemObject *beamSystem,
                                                                       const Zan::AudioSystem::Speaker &speaker,
                                                                       const Zan::AudioSystem::DSP &dsp,
                                                                       double temperatureC, double humidityPercent,
                                                                       bool airAbsorption)
{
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
    internallyConnectDspSpeaker(system, dsp, speaker, setup);
    return system;
}

} // namespace Qel
