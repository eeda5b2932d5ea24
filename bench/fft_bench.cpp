// Our real forward ordered FFT against FFTW's single-precision real transform at the sizes the acoustic
// model uses (a short FIR, the 48 kHz grid of 8193 bins, a long measurement).
#include "zan/fft/pffft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>

namespace {

void fillSignal(float *x, int n)
{
    for (int i = 0; i < n; ++i)
        x[i] = std::sin(0.01f * i) + 0.25f * std::cos(0.37f * i);
}

void BM_PffftRealForwardOrdered(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    PFFFT_Setup *setup = pffft_new_setup(n, PFFFT_REAL);
    auto *input = static_cast<float *>(pffft_aligned_malloc(sizeof(float) * n));
    auto *output = static_cast<float *>(pffft_aligned_malloc(sizeof(float) * n));
    auto *work = static_cast<float *>(pffft_aligned_malloc(sizeof(float) * n));
    fillSignal(input, n);
    for (auto _ : state) {
        pffft_transform_ordered(setup, input, output, work, PFFFT_FORWARD);
        benchmark::DoNotOptimize(output);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    pffft_aligned_free(work);
    pffft_aligned_free(output);
    pffft_aligned_free(input);
    pffft_destroy_setup(setup);
}

void BM_FftwRealForward(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    float *input = fftwf_alloc_real(n);
    fftwf_complex *output = fftwf_alloc_complex(n / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, input, output, FFTW_MEASURE);
    fillSignal(input, n); // after planning: FFTW_MEASURE overwrites the arrays
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(output);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftwf_destroy_plan(plan);
    fftwf_free(output);
    fftwf_free(input);
}

} // namespace

BENCHMARK(BM_PffftRealForwardOrdered)->Arg(1024)->Arg(16384)->Arg(262144);
BENCHMARK(BM_FftwRealForward)->Arg(1024)->Arg(16384)->Arg(262144);
