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
// The timed choice's size classes, by complex values C (N complex, N / 2 real): one per octave, the sizes
// in (2^(k-1), 2^k] timed on 2^k, so that each class is timed on a size of its own and not on one a few
// octaves away whose cache behaviour differs. Up to 256 in one class, and beyond 2^18 timed on 2^18, so
// that the timing stays within some 15 milliseconds and a few megabytes.
// Returns the complex values of the size the class of complexCount is timed on.
int fftTimedComplexCount(int complexCount);

// What the transforms of a size class run: the engine, and whether a setup planned with blocked passes
// (PFFFT_Setup::blockedFirst) runs them or the same passes over the whole arrays, which give the same
// numbers bit for bit and, where the second-level cache is large, run faster.
struct FftChoice
{
    FftPath path = FftPath::Scalar;
    bool blocked = true;
};

// The path the transforms of a size and kind take: the one setFftPath forced, else the fastest on this
// processor for the size's class (fftTimedComplexCount, by kind), timed once per class at the first
// transform of the class (within a millisecond up to 16384 complex values, some 15 ms for the largest
// class, its setup included) and kept for the process's life. The engines differ only
// by rounding, so the results of a process are the same whichever ran.
FftPath fftPathFor(const PFFFT_Setup &s);
// Whether the transforms of s run its blocked passes: where it has some, as planned under a forced path,
// else as the timed choice of its class found faster.
bool fftRunsBlocked(const PFFFT_Setup &s);
// For tests and measurements: later transforms of every size run on path, with their setups' plans as
// made. False (and no change) when the processor or the build lacks it.
bool setFftPath(FftPath path);
// Back to the timed choice (made already or still to be made) after setFftPath.
void useTimedFftPaths();
// What the choice does for a class: times each path the processor runs on transforms of s's size, in
// turn, each with s's blocked passes and without them where s has some, and returns the fastest.
FftChoice timeFftChoice(const PFFFT_Setup &s);

// The AVX2 engine, null when the build lacks it; callable only after the processor said it has AVX2 and
// FMA.
const PffftKernels *avx2FftEngine();

} // namespace Zan
