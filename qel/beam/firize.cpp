/*
 * Copies channel stacks and folds each one's FIR or substitute, channel gain, polarity and
 * sub-sample delay into a new FIR. Settings are read from the source while the copy is reset, so
 * nothing is applied twice; IIR and EQ stages stay separate in the copy.
 */
#include "qel/beam/firize.h"

#include "qel/beam/channelfilterstack.h"
#include "zan/fft/fftbuffer.h"
#include "zan/filters/fastfirfactory.h"
#include "zan/filters/firfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <cmath>

namespace Qel {
namespace Kep {

namespace {

constexpr std::size_t kFirTaps = 512;

} // namespace

StackVector cloneCfsVector(const ConstStackVector &stacks)
{
    StackVector copies;
    copies.reserve(stacks.size());
    for (const auto &stack : stacks)
        copies.push_back(std::make_shared<ChannelFilterStack>(*stack));
    return copies;
}

StackVector firize(const ConstStackVector &stacks)
{
    StackVector copies = cloneCfsVector(stacks);
    if (stacks.empty())
        return copies;

    const Zan::FastFirFactory factory(Zan::StandardGrid);
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        const ChannelFilterStack &source = *stacks[i];
        ChannelFilterStack &copy = *copies[i];

        // std::round rounds halves away from zero.
        const double wholeDelay =
            std::round(source.delay() * Zan::StandardGridSampleRateHz) / Zan::StandardGridSampleRateHz;
        // A muted source has minus infinity dB, which gives a factor of 0 here, so the mute moves
        // into the FIR.
        const double gain = std::exp(source.gain_dB() * std::log(10.0) / 20.0);
        const Zan::GainDelayPhaseFilter rest(Zan::StandardGrid, source.delay() - wholeDelay, gain, 0.0);

        std::vector<const Zan::Filter *> series;
        if (const Zan::Filter *fir = source.firOrSubstitute())
            series.push_back(fir);
        series.push_back(&rest);

        // Resets the channel gain only; the device's gain structure and the latency remain in the
        // copy's stage.
        copy.setGainInternal(0.0);
        copy.setInverted(false);
        copy.setDelay(wholeDelay);
        copy.setFirFilter(Zan::FirFilter::fromSeries(factory, series, kFirTaps, source.isInverted()));
    }
    return copies;
}

bool firizingPrepared()
{
    return Zan::FftBuffer::planReady(Zan::StandardGrid.nSamples());
}

void prepareFirizing()
{
    Zan::FftBuffer::preparePlan(Zan::StandardGrid.nSamples());
}

} // namespace Kep
} // namespace Qel
