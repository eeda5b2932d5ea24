#pragma once

#include "zan/fft/pffftsetup.h"

#include <optional>
#include <string_view>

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

// The path's name as measurements print it and CORVANA_TEST_FFT_PATH spells it: "scalar", "sse", "avx2".
const char *fftPathName(FftPath path);
// The path of that name; none for any other text.
std::optional<FftPath> fftPathNamed(std::string_view name);

// The widest path the processor runs. It is not always the fastest: on some processors the AVX2 engine
// runs slower than the SSE one.
FftPath widestFftPath();
// The path the transforms of a size and kind take: the one setFftPath forced, else the faster on this
// processor for the size's class (by kind: up to 2048 complex values, up to 16384, beyond), timed once
// per class at the first transform of the class (a few milliseconds) and kept for the process's life.
// The engines differ only by rounding, so the results of a process are the same whichever ran.
FftPath fftPathFor(const PFFFT_Setup &s);
// For tests and measurements: later transforms of every size run on path. False (and no change) when the
// processor or the build lacks it.
bool setFftPath(FftPath path);
// Back to the timed choice (made already or still to be made) after setFftPath.
void useTimedFftPaths();
// What the choice does for a class: times each path the processor runs on transforms of s's size, in
// turn, and returns the fastest.
FftPath timeFftPaths(const PFFFT_Setup &s);

// The AVX2 engine, null when the build lacks it; callable only after the processor said it has AVX2 and
// FMA.
const PffftKernels *avx2FftEngine();

} // namespace Zan
