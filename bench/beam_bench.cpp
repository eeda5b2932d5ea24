// The beam optimiser's hot path and its runs. A rating of beam filters is one complex matrix-vector
// product over cached radiator responses; its yardstick, measured in the same run, is a plain loop of
// complex multiply-adds of the same size (24 channels x 1200 points, then squared magnitudes). The
// counters give each case as a number of such plain loops. The cold single-frequency run at 1 kHz
// (differential evolution, 300 members, up to 200 generations) runs on 1 ... 8 threads at once, one
// run and one generator per thread, all with the same seed; "speedup" compares runs per second with the one-thread case
// (BM_ColdRunsQueued: four runs per thread queued on the pool, taken by whichever thread comes free). The
// whole multi-frequency run uses the default settings (15 nodes down to 100 Hz: 23 frequencies). The
// runs' labels give their score in full, to compare two builds' results.
//
// BM_ScalingShare sets the search's scaling against the machine's own, measured in one run: eight copies
// of this program, each pinned to a processor of its own with one thread, run the same cold runs at once
// ("machine_speedup": eight times one copy's time alone over their time together); then the search on a
// pool of eight ("search_speedup", the same against one thread); "share" is the second over the first.
// Rounds alternate, so that a changing load weighs on both; medians over the rounds.
#include "qel/beam/beamsteeringarray.h"
#include "qel/beam/channelfilterstack.h"
#include "qel/beam/multifreqoptimizer.h"
#include "qel/beam/singlefreqbeamrater.h"
#include "qel/beam/singlefreqoptimizer.h"
#include "zan/acoustics/compositeradiator.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/optim/randomsource.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <QElapsedTimer>
#include <QThreadPool>
#include <QtConcurrent>

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const Zan::SamplingMetaData Grid = Zan::StandardGrid;
constexpr int Channels = 24;
constexpr int Points = 1200;

std::shared_ptr<const Qel::BeamsteeringArray> buildArray(int channels)
{
    Zan::AudioSystem system;
    std::vector<std::shared_ptr<Zan::Radiator>> elements;
    std::vector<Qel::Mom::CfsPtrPlus> entries;
    Zan::AudioSystem::DSP::FilterList outs;
    std::vector<std::vector<std::size_t>> routing;
    for (int c = 0; c < channels; ++c) {
        auto piston = std::make_unique<Zan::PistonRadiator>(0.04);
        auto element = std::make_shared<Zan::CompositeRadiator>();
        element->addRadiator(std::move(piston));
        element->setTransformation(Zan::AffineTransformation(0.01 * c, 0.0, 0.0, {0.0, 0.0, -0.1 * c}, false));
        elements.push_back(element);
        auto stack = std::make_shared<Qel::ChannelFilterStack>(Grid);
        stack->setDelay(0.00002 * c);
        entries.push_back({stack, false, false});
        outs.push_back(stack);
        routing.push_back({0});
    }
    Zan::AudioSystem::DSP dsp({std::make_shared<Zan::GainDelayPhaseFilter>(Grid, 0.0, 1.0, 0.0)}, outs, routing);
    system.addDsp(dsp);
    Zan::AudioSystem::Speaker speaker(elements);
    speaker.setPosition({0.0, 0.0, 8.0});
    system.addSpeaker(speaker);
    for (int c = 0; c < channels; ++c)
        system.connections[speaker.input(static_cast<std::size_t>(c))] = dsp.output(static_cast<std::size_t>(c));
    return std::make_shared<Qel::BeamsteeringArray>(std::move(system), dsp, std::move(entries));
}

// Three 40 m stretches sampled every 0.1 m: 1200 sound points.
std::vector<Qel::Mom::SoundAreaDefinition> longAreas()
{
    return {{{5.0, -20.0, 1.2}, {5.0, 20.0, 1.2}, 0.0, 0.0},
            {{20.0, -20.0, 1.2}, {20.0, 20.0, 1.2}, -3.0, 0.0},
            {{35.0, -20.0, 1.2}, {35.0, 20.0, 1.2}, -5.0, 0.0}};
}

std::vector<std::shared_ptr<const Zan::Filter>> beamFilters(int channels)
{
    std::vector<std::shared_ptr<const Zan::Filter>> filters;
    for (int c = 0; c < channels; ++c)
        filters.push_back(std::make_shared<Zan::GainDelayPhaseFilter>(Grid, 0.0001 * c, 1.0, 0.0));
    return filters;
}

// ns per plain rating loop: 24 x 1200 complex multiply-adds and the squared magnitudes.
double plainLoopNs()
{
    std::vector<std::complex<double>> p(static_cast<std::size_t>(Channels * Points));
    std::vector<std::complex<double>> h(Channels);
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = std::polar(1.0 / (1.0 + i % 97), 0.001 * static_cast<double>(i));
    for (int c = 0; c < Channels; ++c)
        h[static_cast<std::size_t>(c)] = std::polar(1.0, 0.1 * c);
    std::vector<double> out(Points);
    constexpr int reps = 2000;
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < reps; ++r) {
        for (int j = 0; j < Points; ++j) {
            std::complex<double> sum;
            const std::complex<double> *row = &p[static_cast<std::size_t>(j * Channels)];
            for (int c = 0; c < Channels; ++c)
                sum += row[c] * h[static_cast<std::size_t>(c)];
            out[static_cast<std::size_t>(j)] = std::norm(sum);
        }
        benchmark::DoNotOptimize(out.data());
        h[0] *= 1.0000001;
    }
    return static_cast<double>(clock.nsecsElapsed()) / reps;
}

void report(benchmark::State &state, double nsPerOp)
{
    state.counters["plain_loops"] = nsPerOp / plainLoopNs();
}

void BM_CachedField(benchmark::State &state)
{
    std::unique_ptr<Qel::BeamsteeringArray> array = buildArray(Channels)->clone();
    std::vector<Zan::Point> points;
    for (int j = 0; j < Points; ++j)
        points.push_back({5.0 + 0.03 * j, -10.0 + 0.017 * j, 1.2});
    array->cacheRadResponseForPointsAndFrequency(1000.0, points);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(array->normResponseAtCachedPoints());
    const double ns = static_cast<double>(clock.nsecsElapsed()) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    report(state, ns);
}

void BM_RateSubstituteFilters(benchmark::State &state)
{
    Qel::Mom::OptimizerParams p;
    p.sampleSpacing = 0.1;
    p.sampleSpacingMRad = 1000.0;
    const Qel::Mom::SingleFreqBeamRater rater(longAreas(), {}, 1000.0, p, buildArray(Channels));
    if (rater.soundPoints().size() != static_cast<std::size_t>(Points))
        state.SkipWithError("the areas do not give 1200 points");
    const auto filters = beamFilters(Channels);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(rater.rateSubstituteFilters(filters));
    const double ns = static_cast<double>(clock.nsecsElapsed()) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    report(state, ns);
}

Qel::Mom::OptimizationProblem runProblem()
{
    Qel::Mom::OptimizationProblem problem;
    problem.array = buildArray(16);
    problem.soundAreas = {{{6.0, -4.0, 1.2}, {30.0, 4.0, 1.2}, 0.0, 3.0}};
    problem.silentAreas = {{{-5.0, -3.0, 1.2}, {-5.0, 3.0, 1.2}, 1.0}};
    return problem;
}

// The score as a label with every digit, so that two builds can be seen to find the same beams.
void setResultLabel(benchmark::State &state, double score)
{
    char text[40];
    std::snprintf(text, sizeof text, "score=%.17g", score);
    state.SetLabel(text);
}

// One cold run at 1 kHz with the common seed; gives the run's score.
double coldRun(const Qel::Mom::OptimizationProblem &problem)
{
    Qel::Mom::SingleFreqOptimizer optimizer(problem);
    optim::random_source rng(Qel::Mom::MultiFreqOptimizer::DefaultSeed);
    optimizer(rng);
    return optimizer.score.total;
}

// Rounds of runsPerThread cold runs per thread on a pool of the case's thread count, all with the
// same seed. "s_per_run" is the round's time per run of each thread.
void coldRunRounds(benchmark::State &state, int runsPerThread, double &oneThreadSeconds)
{
    const int threads = static_cast<int>(state.range(0));
    const Qel::Mom::OptimizationProblem problem = runProblem();
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    double total = 0.0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        std::vector<QFuture<double>> runs;
        for (int r = 0; r < threads * runsPerThread; ++r)
            runs.push_back(QtConcurrent::run(&pool, [&problem] { return coldRun(problem); }));
        // Waiting on a future that has not started runs it on this thread: one thread too many.
        pool.waitForDone();
        for (auto &run : runs)
            total = run.result();
    }
    const double secondsPerRun = static_cast<double>(clock.nsecsElapsed()) * 1e-9 /
                                 static_cast<double>(state.iterations() * runsPerThread);
    if (threads == 1)
        oneThreadSeconds = secondsPerRun;
    state.SetItemsProcessed(state.iterations() * threads * runsPerThread);
    state.counters["s_per_run"] = secondsPerRun;
    if (oneThreadSeconds > 0.0)
        state.counters["speedup"] = threads * oneThreadSeconds / secondsPerRun;
    setResultLabel(state, total);
}

// One run per thread: every thread does the same work, so a round is not the slowest seed's, but it
// waits for the slowest thread.
void BM_ColdRunThreads(benchmark::State &state)
{
    static double oneThreadSeconds = 0.0;
    coldRunRounds(state, 1, oneThreadSeconds);
}

// Four runs per thread queued on the pool: a thread that comes free takes the next run, so a thread
// the machine holds up does fewer runs instead of holding up the round.
void BM_ColdRunsQueued(benchmark::State &state)
{
    static double oneThreadSeconds = 0.0;
    coldRunRounds(state, 4, oneThreadSeconds);
}

// --- the machine's own scaling ---

constexpr int ScalingThreads = 8;
constexpr int RunsPerCopy = 8;
constexpr char PinVariable[] = "CORVANA_BEAM_PINNED_CPU";

// Seconds per cold run over RunsPerCopy runs on this thread.
double secondsPerColdRun(const Qel::Mom::OptimizationProblem &problem)
{
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < RunsPerCopy; ++r)
        benchmark::DoNotOptimize(coldRun(problem));
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9 / RunsPerCopy;
}

// In a copy started by BM_ScalingShare (registered only there): pinned to its processor, one thread.
void BM_PinnedColdRuns(benchmark::State &state)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(std::atoi(std::getenv(PinVariable)), &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        state.SkipWithError("the processor cannot be pinned");
        return;
    }
    const Qel::Mom::OptimizationProblem problem = runProblem();
    coldRun(problem); // warm, as the search's threads are after their first round
    double seconds = 0.0;
    for (auto _ : state)
        seconds = secondsPerColdRun(problem);
    state.counters["s_per_run"] = seconds;
}

// The processors this process may run on.
std::vector<int> allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set))
            cpus.push_back(c);
    return cpus;
}

// Starts copies of this program pinned to the given processors at once; their seconds per run, or an
// empty list when one failed.
std::vector<double> pinnedCopies(const std::vector<int> &cpus)
{
    struct Copy
    {
        pid_t pid = -1;
        int out = -1;
    };
    std::vector<Copy> copies;
    for (const int cpu : cpus) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            break;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::vector<std::string> env;
        for (char **e = environ; *e; ++e)
            if (std::strncmp(*e, PinVariable, sizeof PinVariable - 1) != 0)
                env.emplace_back(*e);
        env.push_back(std::string(PinVariable) + "=" + std::to_string(cpu));
        std::vector<char *> envp;
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char self[] = "/proc/self/exe", filter[] = "--benchmark_filter=^BM_PinnedColdRuns/",
             format[] = "--benchmark_format=json";
        char *argv[] = {self, filter, format, nullptr};
        Copy copy;
        if (posix_spawn(&copy.pid, self, &actions, nullptr, argv, envp.data()) != 0)
            copy.pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        copy.out = pipeEnds[0];
        copies.push_back(copy);
    }
    std::vector<double> seconds;
    bool failed = copies.size() != cpus.size();
    for (Copy &copy : copies) {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(copy.out, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                text.append(buffer, static_cast<std::size_t>(n));
        close(copy.out);
        int status = 0;
        if (copy.pid < 0 || waitpid(copy.pid, &status, 0) != copy.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failed = true;
            continue;
        }
        const QJsonArray runs = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object().value("benchmarks").toArray();
        const double s = runs.isEmpty() ? 0.0 : runs.first().toObject().value("s_per_run").toDouble();
        if (s <= 0.0)
            failed = true;
        seconds.push_back(s);
    }
    return failed ? std::vector<double>() : seconds;
}

// Seconds per run of each of threads runs side by side on a pool of that many threads.
double poolSecondsPerRun(const Qel::Mom::OptimizationProblem &problem, int threads)
{
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    std::vector<QFuture<double>> runs;
    for (int t = 0; t < threads; ++t)
        runs.push_back(QtConcurrent::run(&pool, [&problem] { return secondsPerColdRun(problem); }));
    pool.waitForDone();
    double longest = 0.0;
    for (auto &run : runs)
        longest = std::max(longest, run.result());
    return longest;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_ScalingShare(benchmark::State &state)
{
    std::vector<int> cpus = allowedCpus();
    if (cpus.size() < std::size_t(ScalingThreads)) {
        state.SkipWithError("fewer than eight processors");
        return;
    }
    cpus.resize(ScalingThreads);
    const Qel::Mom::OptimizationProblem problem = runProblem();
    poolSecondsPerRun(problem, ScalingThreads); // warm
    std::vector<double> machine, search;
    for (auto _ : state) {
        const std::vector<double> alone = pinnedCopies({cpus.front()});
        const std::vector<double> together = pinnedCopies(cpus);
        if (alone.empty() || together.empty()) {
            state.SkipWithError("a pinned copy failed");
            return;
        }
        machine.push_back(ScalingThreads * alone.front() / *std::max_element(together.begin(), together.end()));
        const double one = poolSecondsPerRun(problem, 1);
        search.push_back(ScalingThreads * one / poolSecondsPerRun(problem, ScalingThreads));
    }
    const double machineSpeedup = median(machine), searchSpeedup = median(search);
    state.counters["machine_speedup"] = machineSpeedup;
    state.counters["search_speedup"] = searchSpeedup;
    state.counters["share"] = searchSpeedup / machineSpeedup;
    state.counters["machine_min"] = *std::min_element(machine.begin(), machine.end());
    state.counters["machine_max"] = *std::max_element(machine.begin(), machine.end());
    state.counters["search_min"] = *std::min_element(search.begin(), search.end());
    state.counters["search_max"] = *std::max_element(search.begin(), search.end());
}

// The copies' benchmark exists only in the copies.
const bool pinnedCopyRegistered = std::getenv(PinVariable)
    && benchmark::RegisterBenchmark("BM_PinnedColdRuns", BM_PinnedColdRuns)->Iterations(1)->UseRealTime();

void BM_WholeMultiFrequencyRun(benchmark::State &state)
{
    const Qel::Mom::OptimizationProblem problem = runProblem();
    QElapsedTimer clock;
    clock.start();
    double totals = 0.0;
    for (auto _ : state) {
        Qel::Mom::MultiFreqOptimizer optimizer(problem, std::make_shared<std::atomic<bool>>(false),
                                               std::make_shared<std::atomic<double>>(0.0));
        totals = 0.0;
        for (const auto &score : optimizer().scores)
            totals += score.second.total;
    }
    const double ns = static_cast<double>(clock.nsecsElapsed()) / static_cast<double>(state.iterations());
    state.counters["s_per_run"] = ns * 1e-9;
    report(state, ns);
    setResultLabel(state, totals);
}

} // namespace

BENCHMARK(BM_CachedField);
BENCHMARK(BM_RateSubstituteFilters);
BENCHMARK(BM_ColdRunThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColdRunsQueued)->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeMultiFrequencyRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScalingShare)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
