// Crossover FIR design at the longest tap count, with and without the Nelder-Mead refinement.

#include "zan/filters/crossoverconfig.h"
#include "zan/filters/crossovertarget.h"
#include "zan/filters/firfilter.h"
#include "zan/filters/iirfilter.h"
#include "zan/response/samplingmetadata.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

const Zan::SamplingMetaData Grid = Zan::StandardGrid;

// A 4th-order Linkwitz-Riley low pass at 1.5 kHz, as the low way of a two-way crossover.
class LowWayTarget : public Zan::CrossoverTarget
{
public:
    std::complex<double> valueAt(double omega) const override { return m_lowPass.valueAt(omega); }

private:
    Zan::IirFilter m_lowPass{1500.0, Zan::FilterLowPass, Zan::CharLinkwitzRiley, 4, Grid};
};

// A loudspeaker 0.5 ms late with a gentle rise to 1 kHz and a roll-off above 5 kHz, about 1 Pa.
std::vector<std::complex<float>> measurement()
{
    std::vector<std::complex<float>> m(Grid.nSamples());
    for (std::size_t i = 0; i < m.size(); ++i) {
        const double hz = i * 48000.0 / 16384.0;
        const double magnitude = (hz / (hz + 60.0)) / std::sqrt(1.0 + std::pow(hz / 5000.0, 4.0));
        m[i] = std::polar(static_cast<float>(magnitude), static_cast<float>(-M_PI * i * 24.0 / 8192.0));
    }
    return m;
}

void crossoverDesign(benchmark::State &state)
{
    const LowWayTarget target;
    const auto measured = measurement();
    Zan::CrossoverConfig config;
    config.nTaps = 16384;
    config.targetDelay = 0.005;
    config.targetSpl = 94.0;
    config.useOptimizer = state.range(0) != 0;
    for (auto _ : state) {
        auto fir = Zan::FirFilter::buildCrossover(measured, Grid, config, target, Grid);
        benchmark::DoNotOptimize(fir->getFirCoeffs().data());
    }
    state.SetLabel(config.useOptimizer ? "with optimiser" : "without optimiser");
}

} // namespace

BENCHMARK(crossoverDesign)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(crossoverDesign)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
