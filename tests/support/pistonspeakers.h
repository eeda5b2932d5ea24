#pragma once

// A hand-made acoustic system for the views: two speakers of one flat piston each, 4 m apart, behind a
// DSP of plain gains, so that maps and curves have something to show without a speaker library.

#include "zan/acoustics/audiosystem.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <complex>
#include <memory>
#include <vector>

namespace PistonSpeakers {

inline Zan::AudioSystem twoSpeakers()
{
    const auto gain = [](double g) {
        return std::make_shared<Zan::GainDelayPhaseFilter>(Zan::StandardGrid, 0.0, g, 0.0);
    };
    Zan::AudioSystem system;
    Zan::AudioSystem::DSP dsp({gain(1.0)}, {gain(1.0), gain(0.7)}, {{0}, {0}});
    system.addDsp(dsp);
    const Zan::Point positions[] = {{0.0, 0.0, 1.5}, {0.0, 4.0, 1.5}};
    for (std::size_t s = 0; s < 2; ++s) {
        std::vector<std::complex<float>> bins(Zan::StandardGrid.nSamples(), std::complex<float>(1.0f, 0.0f));
        auto piston = std::make_shared<Zan::PistonRadiator>(0.1);
        piston->setFrequencyResponse(std::make_shared<Zan::MeasuredFilter>(std::make_pair(bins, Zan::StandardGrid)));
        piston->setTransformation(Zan::AffineTransformation(0.0, 0.0, 0.0, Zan::Point{0.0, 0.0, 0.0}, false));
        Zan::AudioSystem::Speaker speaker({piston});
        speaker.setPosition(positions[s]);
        speaker.setPhi(0.3 * double(s));
        system.addSpeaker(speaker);
        system.connections[speaker.input(0)] = dsp.output(s);
    }
    return system;
}

} // namespace PistonSpeakers
