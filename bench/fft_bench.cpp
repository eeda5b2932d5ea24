// Our forward ordered FFT against FFTW's single-precision transforms (FFTW_MEASURE plans), real and
// complex, at the sizes the acoustic model uses (a short FIR, the 48 kHz grid of 8193 bins, long
// measurements) and between them.
//
// The _VsFftw benchmarks run batches of both in turn, so that a load changing during the run weighs on
// both alike, and report ours_ns, fftw_ns and ratio = ours / FFTW, with ratio_median (the median over
// the pairs of batches) and ratio_best (fastest batch against fastest batch), and the core's clock
// (clock_ghz, bench/clockprobe.h) around the row; the second argument picks our engine (0: the timed
// choice, as the program runs, 1: SSE, 3: AVX2). FFTW's measured plans, and so
// the ratios, differ by a few percent from one process to the next: compare several runs. With
// CORVANA_FFTW_WISDOM naming a file, FFTW plans from the wisdom in it where it has some and adds what it
// measured, so that runs of two builds of ours compare against the same FFTW plans.
#include "zan/fft/pffft.h"
#include "zan/fft/pffftkernels.h"
#include "zan/fft/pffftsetup.h"

#include "clockprobe.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void fillSignal(float *x, int n)
{
    for (int i = 0; i < n; ++i)
        x[i] = std::sin(0.01f * i) + 0.25f * std::cos(0.37f * i);
}

// Our transform of one kind and size with its arrays.
class Ours
{
public:
    Ours(int n, int kind)
        : m_floats(kind == PFFFT_REAL ? n : 2 * n)
        , m_setup(pffft_new_setup(n, kind))
        , m_input(alloc(m_floats))
        , m_output(alloc(m_floats))
        , m_work(alloc(m_floats))
    {
        fillSignal(m_input, m_floats);
    }
    ~Ours()
    {
        pffft_aligned_free(m_work);
        pffft_aligned_free(m_output);
        pffft_aligned_free(m_input);
        pffft_destroy_setup(m_setup);
    }
    Ours(const Ours &) = delete;
    Ours &operator=(const Ours &) = delete;

    void run() { run(m_setup); }
    // Another plan of the same size and kind on the same arrays, or the other direction.
    void run(const PFFFT_Setup *setup, int direction = PFFFT_FORWARD)
    {
        pffft_transform_ordered(setup, m_input, m_output, m_work, direction);
    }
    const float *output() const { return m_output; }
    const float *input() const { return m_input; }
    const PFFFT_Setup *setup() const { return m_setup; }

private:
    static float *alloc(int floats) { return static_cast<float *>(pffft_aligned_malloc(sizeof(float) * floats)); }

    int m_floats;
    PFFFT_Setup *m_setup;
    float *m_input, *m_output, *m_work;
};

// The file CORVANA_FFTW_WISDOM names, or null.
const char *wisdomFile()
{
    const char *file = std::getenv("CORVANA_FFTW_WISDOM");
    return file && *file ? file : nullptr;
}

// FFTW's out-of-place forward transform of one kind and size.
class Fftw
{
public:
    Fftw(int n, int kind)
    {
        if (const char *file = wisdomFile())
            fftwf_import_wisdom_from_filename(file); // a missing file leaves no wisdom: FFTW measures
        const int floats = kind == PFFFT_REAL ? n : 2 * n;
        m_input = fftwf_alloc_real(floats);
        m_output = fftwf_alloc_complex(kind == PFFFT_REAL ? n / 2 + 1 : n);
        m_plan = kind == PFFFT_REAL
                     ? fftwf_plan_dft_r2c_1d(n, m_input, m_output, FFTW_MEASURE)
                     : fftwf_plan_dft_1d(n, reinterpret_cast<fftwf_complex *>(m_input), m_output, FFTW_FORWARD, FFTW_MEASURE);
        fillSignal(m_input, floats); // after planning: FFTW_MEASURE overwrites the arrays
        if (const char *file = wisdomFile())
            fftwf_export_wisdom_to_filename(file);
    }
    ~Fftw()
    {
        fftwf_destroy_plan(m_plan);
        fftwf_free(m_output);
        fftwf_free(m_input);
    }
    Fftw(const Fftw &) = delete;
    Fftw &operator=(const Fftw &) = delete;

    void run() { fftwf_execute(m_plan); }
    const fftwf_complex *output() const { return m_output; }

private:
    float *m_input;
    fftwf_complex *m_output;
    fftwf_plan m_plan;
};

void BM_PffftForwardOrdered(benchmark::State &state, int kind)
{
    const int n = static_cast<int>(state.range(0));
    Ours ours(n, kind);
    for (auto _ : state) {
        ours.run();
        benchmark::DoNotOptimize(ours.output());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FftwForward(benchmark::State &state, int kind)
{
    const int n = static_cast<int>(state.range(0));
    Fftw fftw(n, kind);
    for (auto _ : state) {
        fftw.run();
        benchmark::DoNotOptimize(fftw.output());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

constexpr Zan::FftPath PathArgument[] = {Zan::FftPath::Avx2, Zan::FftPath::Sse, Zan::FftPath::Scalar, Zan::FftPath::Avx2};

using Clock = std::chrono::steady_clock;

// Two transforms timed in turn, a batch of each per iteration, so that a load changing during the run
// weighs on both alike.
struct AlternatedTimes
{
    Clock::duration first{}, second{};
    Clock::duration firstBest = Clock::duration::max(), secondBest = Clock::duration::max();
    std::vector<double> pairRatios; // first / second, per pair of batches

    // On a shared machine a burst of load falls on one batch of a pair: the median over the pairs
    // passes over such bursts, where the sums do not.
    double medianRatio()
    {
        std::nth_element(pairRatios.begin(), pairRatios.begin() + pairRatios.size() / 2, pairRatios.end());
        return pairRatios[pairRatios.size() / 2];
    }
};

template <class First, class Second>
AlternatedTimes alternateBatches(benchmark::State &state, int batch, First runFirst, Second runSecond)
{
    AlternatedTimes times;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            runFirst();
            benchmark::ClobberMemory();
        }
        const Clock::time_point t1 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            runSecond();
            benchmark::ClobberMemory();
        }
        const Clock::time_point t2 = Clock::now();
        times.first += t1 - t0;
        times.second += t2 - t1;
        times.firstBest = std::min(times.firstBest, t1 - t0);
        times.secondBest = std::min(times.secondBest, t2 - t1);
        times.pairRatios.push_back(static_cast<double>((t1 - t0).count()) / static_cast<double>((t2 - t1).count()));
    }
    return times;
}

double nsPerTransform(Clock::duration total, double transforms)
{
    return std::chrono::duration<double, std::nano>(total).count() / transforms;
}

void BM_ForwardVsFftw(benchmark::State &state, int kind)
{
    const int n = static_cast<int>(state.range(0));
    Ours ours(n, kind);
    // The timed row runs as the program does (the choice of the size's class, blocked passes or not);
    // the others force their engine, with the plan as made.
    const bool timed = state.range(1) == 0;
    if (!timed && !Zan::setFftPath(PathArgument[state.range(1)])) {
        state.SkipWithError("this processor lacks the engine");
        return;
    }
    const Zan::FftPath path = Zan::fftPathFor(*ours.setup());
    const char *plan = ours.setup()->blockedFirst == 0 ? "" : Zan::fftRunsBlocked(*ours.setup()) ? " blocked" : " whole";
    state.SetLabel(std::string(timed ? "timed " : "") + Zan::fftPathName(path) + plan);
    Fftw fftw(n, kind);
    // Batches of about a million samples keep the clock's own cost out of the figures.
    const int batch = std::max(1, (1 << 20) / n);
    const double clockBefore = clockGhz();
    AlternatedTimes times = alternateBatches(state, batch, [&] { ours.run(); }, [&] { fftw.run(); });
    state.counters["clock_ghz"] = (clockBefore + clockGhz()) / 2;
    Zan::useTimedFftPaths();
    const double transforms = static_cast<double>(state.iterations()) * batch;
    state.counters["ours_ns"] = nsPerTransform(times.first, transforms);
    state.counters["fftw_ns"] = nsPerTransform(times.second, transforms);
    const auto ratio = [](Clock::duration a, Clock::duration b) {
        return static_cast<double>(a.count()) / static_cast<double>(b.count());
    };
    state.counters["ratio"] = ratio(times.first, times.second);
    state.counters["ratio_median"] = times.medianRatio();
    state.counters["ratio_best"] = ratio(times.firstBest, times.secondBest);
}

// The blocked passes of the large sizes against the same plan over the whole arrays (the setup's
// blockedFirst cleared on a copy), batches in turn as above: ratio = blocked / whole. The sizes that
// run unblocked (262144 complex, 65536 real) compare a plan with itself: their ratio shows the bias of
// the order of the batches (a few percent).
void BM_BlockedVsWholeArrays(benchmark::State &state, int kind)
{
    const int n = static_cast<int>(state.range(0));
    Ours ours(n, kind);
    PFFFT_Setup whole = *ours.setup();
    whole.blockedFirst = 0;
    // On the timed engine, with the plan as made: the timed choice may run the whole arrays itself.
    Zan::setFftPath(Zan::fftPathFor(*ours.setup()));
    const int floats = kind == PFFFT_REAL ? n : 2 * n;
    std::vector<float> out(floats), work(floats);
    const int batch = std::max(1, (1 << 20) / n);
    AlternatedTimes times = alternateBatches(state, batch, [&] { ours.run(); }, [&] {
        pffft_transform_ordered(&whole, ours.input(), out.data(), work.data(), PFFFT_FORWARD);
    });
    const double transforms = static_cast<double>(state.iterations()) * batch;
    Zan::useTimedFftPaths();
    state.counters["blocked_ns"] = nsPerTransform(times.first, transforms);
    state.counters["whole_ns"] = nsPerTransform(times.second, transforms);
    state.counters["ratio_median"] = times.medianRatio();
}

// The two sweeps of the sizes that take them (PFFFT_Setup::TwoSweepSizes) against the plan's passes (the
// setup's twoSweeps cleared on a copy), forward (second argument 0) or backward (1), batches in turn as
// above, in one process and on the same arrays: ratio = two sweeps / passes.
void BM_TwoSweepVsPasses(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    const int direction = state.range(1) == 0 ? PFFFT_FORWARD : PFFFT_BACKWARD;
    Ours ours(n, PFFFT_COMPLEX);
    if (!ours.setup()->twoSweeps) {
        state.SkipWithError("this size runs the passes");
        return;
    }
    PFFFT_Setup passes = *ours.setup();
    passes.twoSweeps = false;
    const int batch = std::max(1, (1 << 20) / n);
    AlternatedTimes times = alternateBatches(state, batch, [&] { ours.run(ours.setup(), direction); },
                                             [&] { ours.run(&passes, direction); });
    const double transforms = static_cast<double>(state.iterations()) * batch;
    state.counters["two_sweeps_ns"] = nsPerTransform(times.first, transforms);
    state.counters["passes_ns"] = nsPerTransform(times.second, transforms);
    state.counters["ratio_median"] = times.medianRatio();
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (const int n : {1024, 4096, 16384, 65536, 262144})
        b->Arg(n);
}

// The timed choice of one class as the first transform of the class makes it: the timing on a setup
// of the class's timed size, made and dropped as the choice makes it ("choice_ms"), and what it picked
// (the label: the engine, and for a plan with blocked passes whether they ran faster than the whole
// arrays).
void BM_FftPathTiming(benchmark::State &state, int kind)
{
    const int complexCount = static_cast<int>(state.range(0));
    Zan::FftChoice picked;
    bool blockedPlan = false;
    for (auto _ : state) {
        PFFFT_Setup *setup = pffft_new_setup(kind == PFFFT_REAL ? 2 * complexCount : complexCount, kind);
        blockedPlan = setup->blockedFirst > 0;
        picked = Zan::timeFftChoice(*setup);
        pffft_destroy_setup(setup);
    }
    state.SetLabel(std::string(Zan::fftPathName(picked.path)) + (!blockedPlan ? "" : picked.blocked ? " blocked" : " whole"));
}

void sizesAndPaths(benchmark::internal::Benchmark *b)
{
    for (const int path : {0, 1, 3})
        for (const int n : {1024, 4096, 16384, 65536, 262144})
            b->Args({n, path});
}

} // namespace

BENCHMARK_CAPTURE(BM_PffftForwardOrdered, real, PFFFT_REAL)->Apply(sizes);
BENCHMARK_CAPTURE(BM_FftwForward, real, PFFFT_REAL)->Apply(sizes);
BENCHMARK_CAPTURE(BM_PffftForwardOrdered, complex, PFFFT_COMPLEX)->Apply(sizes);
BENCHMARK_CAPTURE(BM_FftwForward, complex, PFFFT_COMPLEX)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ForwardVsFftw, real, PFFFT_REAL)->Apply(sizesAndPaths)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ForwardVsFftw, complex, PFFFT_COMPLEX)->Apply(sizesAndPaths)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BlockedVsWholeArrays, complex, PFFFT_COMPLEX)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BlockedVsWholeArrays, real, PFFFT_REAL)->Arg(65536)->Arg(262144)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FftPathTiming, real, PFFFT_REAL)->Arg(512)->Arg(2048)->Arg(8192)->Arg(32768)->Arg(131072)->ArgName("complex_values")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_FftPathTiming, complex, PFFFT_COMPLEX)->Arg(1024)->Arg(4096)->Arg(16384)->Arg(65536)->Arg(262144)->ArgName("complex_values")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TwoSweepVsPasses)->Args({1024, 0})->Args({4096, 0})->Args({1024, 1})->Args({4096, 1})->Unit(benchmark::kMillisecond);
