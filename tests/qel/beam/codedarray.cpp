/*
 * Builds small arrays and filter sets with known numbers for the beam tests. For a list of channel
 * kinds, buildArray makes one filter stack per channel and one radiating element per channel that
 * is not a placeholder, wires them through a DSP and a speaker, and hands the whole to the array.
 * The reference functions supply fixed inputs, so that tests can state expected channel numbers
 * and values.
 */
#include "codedarray.h"

#include "qel/beam/channelfilterstack.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

namespace BeamTest {

namespace {

const Zan::SamplingMetaData Grid = Zan::StandardGrid;

// The piston sits slightly off the composite's pivot, by 0.01 and 0.005, so a tilt also moves the
// radiating point and not just its direction. Tests that measure distances have to allow for this.
std::shared_ptr<Zan::Radiator> element(double z, double tilt, double radius)
{
    auto piston = std::make_unique<Zan::PistonRadiator>(radius);
    piston->setTransformation(Zan::AffineTransformation(0.0, 0.0, 0.0, {0.01, 0.0, 0.005}, false));
    auto composite = std::make_shared<Zan::CompositeRadiator>();
    composite->addRadiator(std::move(piston));
    composite->setTransformation(Zan::AffineTransformation(tilt, 0.0, 0.0, {0.0, 0.0, z}, false));
    return composite;
}

} // namespace

const std::vector<Kind> &referenceLayout()
{
    // Steered channels lie on both sides of the sub, so the steered index and the channel number
    // differ from channel 3 on. The placeholder comes last.
    static const std::vector<Kind> layout{Kind::Beam, Kind::Beam, Kind::Sub, Kind::Beam,
                                          Kind::Beam, Kind::Beam, Kind::Dummy};
    return layout;
}

std::unique_ptr<Qel::BeamsteeringArray> buildArray(const std::vector<Kind> &channels,
                                                   const std::function<double(int)> &elementZ, double tiltStep)
{
    Zan::AudioSystem system;
    std::vector<std::shared_ptr<Zan::Radiator>> elements;
    std::vector<Qel::Mom::CfsPtrPlus> entries;
    Zan::AudioSystem::DSP::FilterList outs;
    std::vector<std::vector<std::size_t>> routing;
    for (std::size_t c = 0; c < channels.size(); ++c) {
        auto stack = std::make_shared<Qel::ChannelFilterStack>(Grid);
        const Kind kind = channels[c];
        // A placeholder is muted and gets no element, but it still takes a channel number, a DSP
        // output and a routing entry.
        if (kind == Kind::Dummy) {
            stack->mute();
        } else {
            // Counts elements, not channels. The two agree until a placeholder comes before a real
            // channel, after which i lags behind c.
            const int i = static_cast<int>(elements.size());
            elements.push_back(element(elementZ(i), tiltStep * i, kind == Kind::Sub ? 0.09 : 0.04));
            // Gain and delay grow with the channel number so that no two real channels behave
            // alike. Channel 3, for example, gets -1.5 dB and 0.00015 s, and is also the inverted
            // one.
            stack->setGainInternal(-0.5 * static_cast<double>(c));
            stack->setDelay(0.00005 * static_cast<double>(c));
            stack->setInverted(c == 3);
        }
        entries.push_back({stack, kind == Kind::Sub, kind == Kind::Dummy});
        // The DSP output and the array's entry refer to the same stack object.
        outs.push_back(stack);
        routing.push_back({0});
    }
    // One input feeds all outputs through a filter of gain 1, which changes nothing; a channel's
    // response is thus that of its stack alone.
    Zan::AudioSystem::DSP dsp({std::make_shared<Zan::GainDelayPhaseFilter>(Grid, 0.0, 1.0, 0.0)}, outs, routing);
    system.addDsp(dsp);
    Zan::AudioSystem::Speaker speaker(elements);
    speaker.setPosition({0.5, -0.3, 6.0});
    speaker.setPhi(0.1);
    system.addSpeaker(speaker);
    // Runs through the speaker inputs in the order the elements were added, skipping placeholders,
    // so each element meets the channel it was made for. In the reference layout inputs 0 to 5
    // take channels 0 to 5, and channel 6 stays unconnected.
    std::size_t next = 0;
    for (std::size_t c = 0; c < channels.size(); ++c)
        if (channels[c] != Kind::Dummy)
            system.connections[speaker.input(next++)] = dsp.output(c);
    // The system is moved away here, so the connections must be complete before this line.
    return std::make_unique<Qel::BeamsteeringArray>(std::move(system), dsp, std::move(entries));
}

std::unique_ptr<Qel::BeamsteeringArray> referenceArray()
{
    // Six elements hang from z = 0 down to -1.0. None is above the origin, which the test of the
    // array's top relies on.
    return buildArray(referenceLayout(), [](int i) { return -0.2 * i; });
}

std::vector<Qel::Mom::SoundAreaDefinition> referenceSoundAreas()
{
    return {{{8.0, -2.0, 1.2}, {25.0, 3.0, 1.2}, 0.0, 3.0}, {{30.0, 0.0, 3.0}, {40.0, 2.5, 4.0}, -2.0, 1.0}};
}

std::vector<Qel::Mom::SilentAreaDefinition> referenceSilentAreas()
{
    return {{{-5.0, -3.0, 1.2}, {-5.0, 3.0, 1.2}, 1.0}, {{2.0, 0.0, 10.0}, {12.0, 0.0, 10.0}, 0.5}};
}

std::vector<std::shared_ptr<const Zan::Filter>> referenceSubstitutes(int count)
{
    std::vector<std::shared_ptr<const Zan::Filter>> filters;
    // Each filter differs from the others, so a swap between channels shows. Filter 0 has gain 1
    // and zeros otherwise and leaves its channel unchanged; filter 4 has 0.0008, gain 0.6 and 0.8.
    // The gain would reach zero at k = 10, so counts should stay at ten or below.
    for (int k = 0; k < count; ++k)
        filters.push_back(std::make_shared<Zan::GainDelayPhaseFilter>(Grid, 0.0002 * k, 1.0 - 0.1 * k, 0.2 * k));
    return filters;
}

} // namespace BeamTest
