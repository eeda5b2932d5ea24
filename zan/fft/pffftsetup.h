#pragma once

// The plan behind a PFFFT_Setup. Only the engine and its tests look inside.
//
// Every transform runs on a complex sequence of C = N (complex) or N / 2 (real: sample pairs read as
// complex values) values. Lane j of the vector i carries value 4i + j, so the four lanes are four
// interleaved sub-sequences of length Q = C / 4, transformed side by side by mixed-radix passes and
// combined by a final radix-4 step. A real transform adds a split step that turns the C-point spectrum
// of the packed pairs into the N / 2 + 1 bins of the real signal.
struct PFFFT_Setup
{
    static constexpr int MaxFactors = 32;
    // The largest lane length whose forward passes the AVX2 engine runs on interleaved blocks, and so the
    // largest for which a complex setup holds joinedLaneTwiddles.
    static constexpr int MaxInterleavedLaneLength = 4096;

    int n = 0;                // transform size N
    int kind = 0;             // PFFFT_REAL or PFFFT_COMPLEX
    int complexCount = 0;     // C
    int laneLength = 0;       // Q = C / 4
    int factorCount = 0;      // radix passes of the length-Q sub-transforms, in the order they run
    int factors[MaxFactors] = {};

    // The plan of the engine that joins a radix-8 last pass to the lane combination (AVX2): factors with
    // its last eight moved to the end where factors end in a four, and with two fours one of them first
    // where a first eight would stand more than 64 columns apart; for Q up to 4096, beyond equal to
    // factors.
    int joinedFactorCount = 0;
    int joinedFactors[MaxFactors] = {};

    // Where the arrays outgrow the second-level cache: the passes from blockedFirst on (0: none) run one
    // sub-problem at a time in a scratch that stays in cache. After the passes before it, with l1 the
    // product of their radices, the values of columns k + l1 t (t running) depend on one another only, so
    // sub-problem k reads its Q / l1 consecutive blocks, runs the later passes on them as a transform of
    // its own and leaves its result in blocks k + l1 t: the same operations on every value as the passes
    // over the whole arrays, with fewer sweeps through memory. The passes before it run a window of
    // columns at a time (FftEngine::runFrontBlockedPasses). Whether they pay depends on the processor's
    // caches: the transforms run them only where the timed choice of the class found them faster
    // (Zan::fftRunsBlocked), else the same passes over the whole arrays on a copy with blockedFirst 0.
    int blockedFirst = 0;

    // The complex sizes whose transforms the AVX2 engine runs in two sweeps of its own
    // (Avx2BlockKernels::twoSweeps; the backward one as the conjugate of the forward one of the
    // conjugate) instead of the passes; twoSweeps says the setup takes them (where measured faster; false
    // on a copy to compare with the passes).
    static constexpr int TwoSweepSizes[] = {1024, 4096};
    bool twoSweeps = false;

    float *data = nullptr;    // one 64-byte aligned block holding the tables below
    // For each block of four k (k < Q) and m = 1..3: a vector of cos and one of sin of -2 pi m k / C.
    const float *laneTwiddles = nullptr;
    // Complex only, up to MaxInterleavedLaneLength, where the joined plan ends in an eight (AVX2): for the last
    // pass's columns k < l1 = Q / 8 and inputs q < 8, cos and sin of -2 pi k (4 q + j) / C for the
    // lanes j as 8 floats [c0 c1 s0 s1 | c2 c3 s2 s3] (an in-half shuffle makes each value twice, for
    // the real and the imaginary part of interleaved blocks); then cos and sin of -2 pi p / 32 for
    // p < 32. Null where not used.
    const float *joinedLaneTwiddles = nullptr;
    // Per pass (radix p after l1 values): for k < l1 and q = 1..p-1, cos and sin of 2 pi q k / (l1 p).
    const float *stageTwiddles = nullptr;
    // The same for joinedFactors.
    const float *joinedStageTwiddles = nullptr;
    // For blockedFirst > 0: per sub-problem k and then per pass from blockedFirst on (radix p after l1
    // values of the whole plan, l1 / l1f of the sub-problem's own), the stageTwiddles of its columns
    // k + l1f t in the order of t.
    const float *blockedStageTwiddles = nullptr;
    // Real only: for each block of four k (k < C / 2): a vector of cos and one of sin of -2 pi k / N.
    const float *splitTwiddles = nullptr;
};
