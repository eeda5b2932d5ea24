#pragma once

#include "zan/fft/pffftsetup.h"

// The engines behind the pffft_ functions and the choice among them. Only the FFT and its tests look
// inside.
namespace Zan {

// One engine's entry points (see FftEngine).
struct PffftKernels
{
    void (*transform)(const PFFFT_Setup &s, const float *input, float *output, float *work, bool backward,
                      bool ordered);
    void (*zreorder)(const PFFFT_Setup &s, const float *input, float *output, bool backward);
    void (*zconvolveAccumulate)(const PFFFT_Setup &s, const float *a, const float *b, float *ab, float scaling);
};

// Plain floats, SSE (four floats), AVX2 with FMA (one whole block per register in the close passes,
// two blocks of four floats per register in the far-strided ones). All keep the same layouts and
// differ only by rounding.
enum class FftPath { Scalar, Sse, Avx2 };

// The widest path the processor runs; the transforms take it unless setFftPath chose another.
FftPath bestFftPath();
FftPath activeFftPath();
// For tests and measurements: later transforms run on path. False (and no change) when the processor or
// the build lacks it.
bool setFftPath(FftPath path);

// The AVX2 engine, null when the build lacks it; callable only after the processor said it has AVX2 and
// FMA.
const PffftKernels *avx2FftEngine();

} // namespace Zan
