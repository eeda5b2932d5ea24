#pragma once

// A beam-steering array coded from rigid pistons for the beam windows' tests and gallery: one speaker at
// 8 m height, one 4 cm piston per channel, 10 cm apart downwards, each tilted a little more; every
// channel steers, and beam filters of rising delay bend the beam downwards.

#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/channelfilterstack.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <memory>
#include <vector>

namespace BeamPistons {

inline std::unique_ptr<Qel::BeamsteeringArray> array(int channels = 8)
{
    const Zan::SamplingMetaData grid = Zan::StandardGrid;
    Zan::AudioSystem system;
    std::vector<std::shared_ptr<Zan::Radiator>> elements;
    std::vector<Qel::Mom::CfsPtrPlus> entries;
    Zan::AudioSystem::DSP::FilterList outs;
    std::vector<std::vector<std::size_t>> routing;
    for (int c = 0; c < channels; ++c) {
        auto element = std::make_shared<Zan::CompositeRadiator>();
        element->addRadiator(std::make_unique<Zan::PistonRadiator>(0.04));
        element->setTransformation(Zan::AffineTransformation(0.01 * c, 0.0, 0.0, {0.0, 0.0, -0.1 * c}, false));
        elements.push_back(element);
        auto stack = std::make_shared<Qel::ChannelFilterStack>(grid);
        entries.push_back({stack, false, false});
        outs.push_back(stack);
        routing.push_back({0});
    }
    Zan::AudioSystem::DSP dsp({std::make_shared<Zan::GainDelayPhaseFilter>(grid, 0.0, 1.0, 0.0)}, outs, routing);
    system.addDsp(dsp);
    Zan::AudioSystem::Speaker speaker(elements);
    speaker.setPosition({0.0, 0.0, 8.0});
    system.addSpeaker(speaker);
    for (int c = 0; c < channels; ++c)
        system.connections[speaker.input(std::size_t(c))] = dsp.output(std::size_t(c));
    return std::make_unique<Qel::BeamsteeringArray>(std::move(system), dsp, std::move(entries));
}

// The same array with beam filters: channel c delayed by c x 40 µs.
inline std::unique_ptr<Qel::BeamsteeringArray> steeredArray(int channels = 8)
{
    auto a = array(channels);
    std::vector<std::shared_ptr<const Zan::Filter>> beam;
    for (int c = 0; c < channels; ++c)
        beam.push_back(std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, 0.00004 * c, 1.0, 0.0));
    a->setBeamSubstituteFilters(beam);
    return a;
}

} // namespace BeamPistons
