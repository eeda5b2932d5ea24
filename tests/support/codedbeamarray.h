#pragma once

// A beam-steering array of three coded channels, as tests/data/beam/make_xglc_reference.py describes them
// (its scipy samples in tests/data/beam/xglc_reference.json): -1 dB and 1 ms; -2 dB, 2.5 ms and a bell of
// +6 dB at 1 kHz (q 1.4); a sub at 0 dB with its polarity inverted. One piston each.

#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/channelfilterstack.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/filters/biquadfilter.h"
#include "zan/response/gaindelayphasefilter.h"

#include <memory>
#include <vector>

namespace CodedBeamArray {

struct ChannelSetup
{
    double gainDb;
    double delayS;
    bool inverted;
    bool bell;
    bool sub;
};

// The channels make_xglc_reference.py describes.
inline const ChannelSetup Channels[] = {
    {-1.0, 0.001, false, false, false},
    {-2.0, 0.0025, false, true, false},
    {0.0, 0.0, true, false, true},
};

inline std::unique_ptr<Qel::BeamsteeringArray> make()
{
    const Zan::SamplingMetaData grid = Zan::StandardGrid;
    std::vector<std::shared_ptr<Zan::Radiator>> elements;
    std::vector<Qel::Mom::CfsPtrPlus> entries;
    Zan::AudioSystem::DSP::FilterList outs;
    std::vector<std::vector<std::size_t>> routing;
    for (const ChannelSetup &c : Channels) {
        auto piston = std::make_unique<Zan::PistonRadiator>(c.sub ? 0.09 : 0.04);
        auto composite = std::make_shared<Zan::CompositeRadiator>();
        composite->addRadiator(std::move(piston));
        composite->setTransformation(
            Zan::AffineTransformation(0.0, 0.0, 0.0, {0.0, 0.0, -0.2 * double(elements.size())}, false));
        elements.push_back(composite);
        auto stack = std::make_shared<Qel::ChannelFilterStack>(grid);
        stack->setGainInternal(c.gainDb);
        stack->setDelay(c.delayS);
        stack->setInverted(c.inverted);
        if (c.bell)
            stack->addEq(std::make_shared<Zan::BiquadFilter>(1000.0, Zan::EqBell, 1.4, 6.0, grid));
        entries.push_back({stack, c.sub, false});
        outs.push_back(stack);
        routing.push_back({0});
    }
    Zan::AudioSystem system;
    Zan::AudioSystem::DSP dsp({std::make_shared<Zan::GainDelayPhaseFilter>(grid, 0.0, 1.0, 0.0)}, outs, routing);
    system.addDsp(dsp);
    Zan::AudioSystem::Speaker speaker(elements);
    system.addSpeaker(speaker);
    for (std::size_t c = 0; c < outs.size(); ++c)
        system.connections[speaker.input(c)] = dsp.output(c);
    return std::make_unique<Qel::BeamsteeringArray>(std::move(system), dsp, std::move(entries));
}

} // namespace CodedBeamArray
