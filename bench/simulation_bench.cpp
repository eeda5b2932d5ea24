// The simulation's computations on 8 speakers of 4 pistons behind a DSP, at the points of a 100 m x 50 m
// area sampled every 0.5 m (201 x 101 = 20301 points). Each benchmark measures its yardstick in the same
// run and reports "time_ratio" = ours / yardstick:
//  - FieldRequest: the whole field request through the simulation's entry against a plain mapped loop
//    over an already cached system, third octave and broadband, 1-8 threads, 1000 and all points;
//    "entry_ms" and "kernel_ms" give the two times.
//  - BandCaches: the time the 236 cached band systems of a 1/24-octave averaged response take to build
//    on the calling thread ("build_ms") and a count of the responses they hold ("cached_bytes").
//  - ModelCurveSamples: the auto-EQ sum over weighted samples on 8193 bins against a plain loop of
//    dBVectorCachedBand plus the sum on one thread; "samples_per_s" at 1-8 threads.
//  - ArrivalTime: the delay task against a plain complex field plus inverse transform and threshold.
//  - RebuildTriggers: 1000 rebuild triggers 1 ms apart on the real 5 ms debounce; "builds" counts the
//    builder's calls (one per quiet 5 ms window is the aim: here 1).
//  - VenueMap: the map of the top view through the simulation's entry, as a user waits for it: the
//    built-in "RK Line" of four "RK 10" boxes (each two pistons), 8 of them (32 radiators) over a
//    100 m x 50 m venue on the view's 200 x 200 grid (40000 points), a third octave (9 frequencies),
//    8 threads, the band's cache cold (every map asks for another band than the one before). Target:
//    "frame_share" = median map / 16.7 ms <= 1. Against the piston system above on the same points and
//    bands, alternated map by map ("piston_ratio"); "spread" = (slowest - fastest) / median;
//    "cpu_ns_per_value" = the process's CPU time per point x radiator x frequency; "load" the machine's
//    one-minute load during the row; "cache_ms" what building the band's cache costs one thread. Against
//    the pair kernel's own arithmetic in a plain loop on one thread, measured before and after the maps
//    ("kernel_ns_per_value"), so that a slower host does not read as a slower map: "cpu_kernel_ratio" =
//    cpu_ns_per_value / kernel_ns_per_value, "map_kernel_ratio" = the median map / the kernel's time for
//    the map's values shared by the 8 threads. The rows beside the main one scale points, radiators and
//    frequencies, one at a time.
#include "qel/simulation/bandcaches.h"
#include "qel/simulation/fieldtasks.h"
#include "qel/simulation/gridomegas.h"
#include "qel/simulation/modelcurvetasks.h"
#include "qel/simulation/simulation.h"
#include "qel/simulation/speakerassembly.h"
#include "qel/simulation/widenedpoint.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/speakers/speakercomponentdescription.h"
#include "qel/speakers/speakerlibrary.h"

#include "zan/acoustics/cachedaudiosystem.h"
#include "zan/acoustics/cachedaudiosystemlfs.h"
#include "zan/acoustics/cachedfieldsum.h"
#include "zan/acoustics/radiator.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/acoustics/radiatorenvironment.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include "clockprobe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>

#include <armadillo>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <complex>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace {

const Zan::SamplingMetaData Grid = Zan::StandardGrid;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "simulation_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app)
}

std::shared_ptr<const Zan::Filter> gdp(double gain, double delay)
{
    return std::make_shared<Zan::GainDelayPhaseFilter>(Grid, delay, gain, 0.0);
}

std::shared_ptr<Zan::Radiator> piston(double radius, double tilt, double z)
{
    std::vector<std::complex<float>> bins(Grid.nSamples());
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] = std::polar(static_cast<float>(1.0 + tilt * static_cast<double>(k) / 8192.0), 0.1f);
    auto p = std::make_shared<Zan::PistonRadiator>(radius);
    p->setFrequencyResponse(std::make_shared<Zan::MeasuredFilter>(std::make_pair(bins, Grid)));
    p->setTransformation(Zan::AffineTransformation(-0.05 * z, 0.0, 0.0, {0.0, 0.0, z}, false));
    return p;
}

Zan::AudioSystem buildSystem()
{
    Zan::AudioSystem system;
    Zan::AudioSystem::DSP::FilterList outs;
    std::vector<std::vector<std::size_t>> routing;
    for (int r = 0; r < 4; ++r) {
        outs.push_back(gdp(1.0 / (1 + r), 0.0002 * r));
        routing.push_back({0});
    }
    Zan::AudioSystem::DSP dsp({gdp(0.9, 0.0)}, outs, routing);
    system.addDsp(dsp);
    for (int s = 0; s < 8; ++s) {
        std::vector<std::shared_ptr<Zan::Radiator>> radiators;
        for (int r = 0; r < 4; ++r)
            radiators.push_back(piston(r == 0 ? 0.19 : 0.05 / r, 0.3 * r - 0.5, 0.25 * r));
        Zan::AudioSystem::Speaker speaker(radiators);
        speaker.setPosition({0.0, 1.5 * s - 5.25, 3.0});
        speaker.setPhi(0.05 * (s - 3.5));
        system.addSpeaker(speaker);
        for (int r = 0; r < 4; ++r)
            system.connections[speaker.input(static_cast<std::size_t>(r))] = dsp.output(static_cast<std::size_t>(r));
    }
    system.environment()->setAirAbsorption(true);
    return system;
}

const Zan::AudioSystem &sharedSystem()
{
    static const Zan::AudioSystem system = buildSystem();
    return system;
}

const QVector<QVector3D> &area()
{
    static const QVector<QVector3D> points = [] {
        QVector<QVector3D> p;
        for (int i = 0; i <= 200; ++i)
            for (int j = 0; j <= 100; ++j)
                p.append(QVector3D(2.0f + 0.5f * i, -25.0f + 0.5f * j, 1.2f));
        return p;
    }();
    return points;
}

Zan::LogFrequencySet bandOf(int kind)
{
    return kind == 0 ? Zan::LogFrequencySet(9, -8, 24) : Zan::LogFrequencySet(241, -132, 24);
}

double seconds(const std::function<void()> &run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A simulation of the system, active and built, on the calling (main) thread.
std::unique_ptr<Qel::Simulation> makeReadySimulation(const Zan::AudioSystem &system)
{
    auto sim = std::make_unique<Qel::Simulation>(nullptr);
    sim->setSystemBuilder([system] {
        Qel::Simulation::ExtendedSystem built;
        built.system = system;
        return QtConcurrent::run([built] { return built; });
    });
    sim->setActive(true);
    QElapsedTimer clock;
    clock.start();
    while (!sim->isReady() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return sim;
}

// The simulation of the piston system.
Qel::Simulation &readySimulation()
{
    static Qel::Simulation *simulation = makeReadySimulation(sharedSystem()).release();
    return *simulation;
}

// Waits in the event loop, where the entry's continuations run.
template <typename T>
void awaitInEventLoop(const QFuture<T> &future)
{
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
}

void BM_FieldRequest(benchmark::State &state)
{
    ensureApplication();
    QThreadPool::globalInstance()->setMaxThreadCount(static_cast<int>(state.range(1)));
    const Zan::LogFrequencySet band = bandOf(static_cast<int>(state.range(0)));
    const QVector<QVector3D> points = area().mid(0, static_cast<int>(state.range(2)));
    Qel::Simulation &simulation = readySimulation();
    if (!simulation.isReady()) {
        state.SkipWithError("the simulation did not get ready");
        return;
    }
    simulation.setFreqBand(band);
    const Zan::CachedAudioSystemLFS cached(sharedSystem(), band);
    // What the entry spends on the calling thread before the map starts: the system's copy and the
    // band's cached system.
    const double cacheS = seconds([&] {
        for (int i = 0; i < 10; ++i) {
            const Zan::CachedAudioSystemLFS built(Zan::AudioSystem(sharedSystem()), band);
            benchmark::DoNotOptimize(&built);
        }
    }) / 10;
    const auto entry = [&] {
        const QFuture<double> f = simulation.computeFieldForSelectedBand(points);
        awaitInEventLoop(f);
        if (f.resultCount() != points.size())
            state.SkipWithError("the request ended without every level");
        benchmark::DoNotOptimize(f.resultAt(0));
    };
    // The bare kernel: the cached system's levels over blocks of KernelBlock points, mapped.
    constexpr int KernelBlock = 64;
    QVector<int> blockStarts;
    for (int first = 0; first < points.size(); first += KernelBlock)
        blockStarts.append(first);
    std::vector<Zan::Point> widenedPoints;
    for (const QVector3D &p : points)
        widenedPoints.push_back(Qel::widened(p));
    std::vector<double> kernelLevels(widenedPoints.size());
    // As many pool tasks as the pool has threads, each taking the next block; the caller only waits, as
    // it does for the entry (a blocking map would add it as one more worker).
    const int workers = static_cast<int>(state.range(1));
    const auto kernel = [&] {
        std::atomic<int> next{0};
        QSemaphore done;
        for (int w = 0; w < workers; ++w)
            QThreadPool::globalInstance()->start([&] {
                for (int b = next++; b < blockStarts.size(); b = next++) {
                    const int first = blockStarts[b];
                    const int count = std::min(KernelBlock, points.size() - first);
                    cached.dBAtCachedBand(widenedPoints.data() + first, static_cast<std::size_t>(count),
                                          kernelLevels.data() + first);
                }
                done.release();
            });
        done.acquire(workers);
        benchmark::DoNotOptimize(kernelLevels.front());
    };
    // The same kernel point by point, as the map ran before it took blocks (on the caller too).
    const auto pointKernel = [&] {
        const QVector<double> levels = QtConcurrent::blockingMapped<QVector<double>>(
            points, std::function<double(const QVector3D &)>([&](const QVector3D &p) {
                return cached.dBAtCachedBand(Qel::widened(p));
            }));
        benchmark::DoNotOptimize(levels.front());
    };
    double ours = 0.0;
    double reference = 0.0;
    double pointReference = 0.0;
    int turn = 0;
    for (auto _ : state) {
        // In turn first: whichever runs first wakes the idle pool and pays for it.
        const std::function<void()> order[3] = {entry, kernel, pointKernel};
        double *times[3] = {&ours, &reference, &pointReference};
        for (int i = 0; i < 3; ++i) {
            const int which = (turn + i) % 3;
            *times[which] += seconds(order[which]);
        }
        turn = (turn + 1) % 3;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["time_ratio"] = ours / reference;
    state.counters["entry_ms"] = 1e3 * ours / runs;
    state.counters["kernel_ms"] = 1e3 * reference / runs;
    state.counters["point_kernel_ms"] = 1e3 * pointReference / runs;
    state.counters["cache_ms"] = 1e3 * cacheS;
    state.counters["points_per_s"] = benchmark::Counter(static_cast<double>(points.size()) * runs / ours);
    state.counters["threads"] = state.range(1);
}
// The request through the simulation's entry (Simulation::computeFieldForSelectedBand: a copy of the
// system, the band cache built, the points mapped, the results handed on) against the bare mapped kernel.
BENCHMARK(BM_FieldRequest)
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8}, {1000, 20301}})
    ->ArgNames({"broadband", "threads", "points"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BandCaches(benchmark::State &state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    double buildMs = 0.0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const Qel::BandCaches caches = Qel::buildBandCaches(sharedSystem(), Zan::Din::Octave1_24);
        buildMs += t.nsecsElapsed() / 1e6;
        // Per band: one complex response per speaker input and frequency.
        bytes = 0;
        for (const Zan::CachedAudioSystemLFS &c : caches.systems)
            bytes += c.frequencySet().omegas.size() * 32 * sizeof(std::complex<double>);
        benchmark::DoNotOptimize(caches.systems.size());
    }
    state.counters["build_ms"] = buildMs / static_cast<double>(state.iterations());
    state.counters["cached_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BandCaches)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ModelCurveSamples(benchmark::State &state)
{
    ensureApplication();
    const int threads = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    QVector<QPair<Zan::Point, double>> samples;
    for (int i = 0; i < n; ++i)
        samples.append({Qel::widened(area()[(i * 7919) % area().size()]), 1.0 / n});
    const std::vector<double> omegas = Qel::gridOmegas(Grid);
    double ours = 0.0;
    double reference = 0.0;
    for (auto _ : state) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        ours += seconds([&] {
            benchmark::DoNotOptimize(
                Qel::threadedComputeModelCurveFromWeightedSamples(samples, sharedSystem(), Grid, Zan::AutoEqConfig()).result());
        });
        if (threads == 1)
            reference += seconds([&] {
                const Zan::CachedAudioSystem cached(sharedSystem(), omegas);
                std::vector<double> sum(omegas.size(), 0.0);
                for (const auto &s : samples) {
                    const std::vector<double> levels = cached.dBVectorCachedBand(s.first);
                    for (std::size_t i = 0; i < sum.size(); ++i)
                        sum[i] += levels[i] * s.second;
                }
                benchmark::DoNotOptimize(sum.front());
            });
    }
    if (threads == 1)
        state.counters["time_ratio"] = ours / reference;
    state.counters["samples_per_s"] = static_cast<double>(n) * state.iterations() / ours;
    state.counters["threads"] = threads;
}
BENCHMARK(BM_ModelCurveSamples)
    ->ArgsProduct({{1, 2, 4, 8}, {400}})
    ->ArgNames({"threads", "samples"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ArrivalTime(benchmark::State &state)
{
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    const Zan::AudioSystem &system = sharedSystem();
    const Zan::AudioSystem::Speaker &speaker = system.speakers()[3];
    const Zan::Point p{20.0, 3.0, 1.2};
    const double preShift = Qel::arrivalPreShift(0.0002, 20.0 / 343.0);
    double ours = 0.0;
    double reference = 0.0;
    for (auto _ : state) {
        ours += seconds([&] { benchmark::DoNotOptimize(Qel::runArrivalTime(system, speaker, p, 0.0002, 20.0 / 343.0).result()); });
        reference += seconds([&] {
            const auto field = Qel::complexSpeakerField(system, speaker, p, Grid);
            arma::cx_vec full(16384);
            for (std::size_t k = 0; k < field.size(); ++k) {
                const std::complex<double> v = field[k] * std::exp(std::complex<double>(0.0, -static_cast<double>(k) * Grid.omegaStep() * preShift));
                full[k] = v;
                if (k > 0 && k < 8192)
                    full[16384 - k] = std::conj(v);
            }
            const arma::vec energy = arma::square(arma::real(arma::ifft(full)));
            const double threshold = energy.max() * 0.01;
            arma::uword s = 0;
            while (s < energy.n_elem && !(energy[s] > threshold))
                ++s;
            benchmark::DoNotOptimize(s);
        });
    }
    state.counters["time_ratio"] = ours / reference;
}
BENCHMARK(BM_ArrivalTime)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RebuildTriggers(benchmark::State &state)
{
    ensureApplication();
    int builds = 0;
    for (auto _ : state) {
        Qel::Simulation simulation(nullptr);
        simulation.setSystemBuilder([&builds] {
            ++builds;
            QFutureInterface<Qel::Simulation::ExtendedSystem> fi;
            fi.reportStarted();
            fi.reportResult(Qel::Simulation::ExtendedSystem());
            fi.reportFinished();
            return fi.future();
        });
        simulation.setActive(true);
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i < 1000; ++i) {
            while (clock.nsecsElapsed() < i * 1000000LL)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            simulation.triggerRebuildAudioSystem();
        }
        while (clock.elapsed() < 1030)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    state.counters["builds"] = static_cast<double>(builds) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RebuildTriggers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The built-in "RK 10" box as the library builds it.
const Zan::CompositeRadiator &rkBox()
{
    static const Zan::CompositeRadiator *box = [] {
        ensureApplication();
        static Qel::SpeakerLibrary library(nullptr);
        library.parseDsdFile(QStringLiteral(":/vendor/speaker_library/rk-range.cvsd"));
        const Qel::SpeakerComponentDescription top =
            library.componentForId(Qel::SpeakerLibrary::ComponentId(QStringLiteral("zelvo.rk.top")));
        const QFuture<Zan::CompositeRadiator> built = Qel::LoudspeakerComponentObject::buildRadiator(top, 0);
        awaitInEventLoop(built);
        if (built.resultCount() != 1)
            qFatal("The RK 10 was not built");
        return new Zan::CompositeRadiator(built.result());
    }();
    return *box;
}

// Lines of four boxes 0.45 m apart, each splayed 3 degrees more than the one above, flown at 8 m along
// the venue's front edge and aimed into it; each box fed by its own DSP output.
Zan::AudioSystem lineArrays(int lines)
{
    constexpr int Boxes = 4;
    Zan::AudioSystem system;
    Zan::AudioSystem::DSP::FilterList outs;
    std::vector<std::vector<std::size_t>> routing;
    for (int b = 0; b < Boxes; ++b) {
        outs.push_back(gdp(1.0 / (1 + 0.3 * b), 0.0001 * b));
        routing.push_back({0});
    }
    Zan::AudioSystem::DSP dsp({gdp(0.9, 0.0)}, outs, routing);
    system.addDsp(dsp);
    for (int l = 0; l < lines; ++l) {
        std::vector<Qel::ComponentRadiator> boxes;
        for (int b = 0; b < Boxes; ++b) {
            Qel::ComponentRadiator box{rkBox(), Zan::AffineTransformation(0.0523599 * b, 0.0, 0.0, {0.0, 0.0, -0.45 * b}, false),
                                       0.0, {}};
            boxes.push_back(std::move(box));
        }
        const double y = lines == 1 ? 0.0 : -21.0 + 42.0 * l / (lines - 1);
        const Zan::AudioSystem::Speaker speaker =
            Qel::assembleSpeaker(std::move(boxes), false, {{0.0, y, 8.0}, -0.01 * y, 0.0});
        system.addSpeaker(speaker);
        for (int b = 0; b < Boxes; ++b)
            system.connections[speaker.input(static_cast<std::size_t>(b))] = dsp.output(static_cast<std::size_t>(b));
    }
    system.environment()->setAirAbsorption(true);
    return system;
}

// The top view's grid over the venue, 100 m x 50 m from 2 m in front of the speakers.
QVector<QVector3D> venueGrid(int columns, int rows)
{
    QVector<QVector3D> points;
    points.reserve(columns * rows);
    for (int k = 0; k < columns * rows; ++k)
        points.append(QVector3D(float(2.0 + (k % columns) * 100.0 / columns), float(-25.0 + (k / columns) * 50.0 / rows), 1.2f));
    return points;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The paired piston kernel alone, on one thread, in a plain loop: an "RK 10" box's two pistons (with the
// box's own response and the air's absorption) over the venue grid in each piston's coordinates, in the
// passes the map gives it (blocks of 64 points, split into passes of 256 values of a radiator: 28 points
// at 9 frequencies), each value times a factor as the composite's filter multiplies it. A value is a
// point x box x frequency, the unit of the map's cpu_ns_per_value.
class PairKernelLoop
{
public:
    explicit PairKernelLoop(int frequencies) : m_frequencies(std::size_t(frequencies))
    {
        const Zan::CompositeRadiator &box = rkBox();
        if (box.radiators().size() < 2
            || !box.radiators()[0]->fieldKernel({1.0})->sharesPassesWith(*box.radiators()[1]->fieldKernel({1.0})))
            return;
        auto environment = std::make_shared<Zan::RadiatorEnvironment>(*lineArrays(1).environment());
        environment->setAirAbsorption(true);
        for (int k = 0; k < 2; ++k) {
            m_pistons.push_back(box.radiators()[static_cast<std::size_t>(k)]->clone());
            m_pistons.back()->setEnvironment(environment);
        }
        const Zan::LogFrequencySet band(frequencies, -8, 24);
        m_first = m_pistons[0]->fieldKernelLFS(band);
        m_second = m_pistons[1]->fieldKernelLFS(band);
        for (const QVector3D &v : venueGrid(200, 200)) {
            const Zan::Point inBox{v.x(), v.y(), v.z() - 8.0};
            m_p.push_back(m_pistons[0]->transformation().transformPoint(inBox));
            m_q.push_back(m_pistons[1]->transformation().transformPoint(inBox));
        }
        for (int j = 0; j < frequencies; ++j) {
            m_factor.push_back(std::polar(0.8, 0.3 * j));
            m_otherFactor.push_back(std::polar(0.7, -0.2 * j));
        }
        m_sum.resize(pass() * m_frequencies);
    }
    // False where the box has no pair of pistons that share a pass.
    bool isValid() const { return m_first != nullptr; }
    // One pass over the grid.
    void run()
    {
        constexpr std::size_t Block = 64;
        for (std::size_t block = 0; block < m_p.size(); block += Block) {
            const std::size_t end = std::min(block + Block, m_p.size());
            for (std::size_t i = block; i < end; i += pass()) {
                const std::size_t count = std::min(pass(), end - i);
                std::fill(m_sum.begin(), m_sum.end(), std::complex<double>());
                m_first->addPairFieldsInMyCoords(*m_second, m_p.data() + i, m_q.data() + i, count, m_frequencies,
                                                 m_factor.data(), m_otherFactor.data(), m_sum.data());
                benchmark::DoNotOptimize(m_sum.data());
            }
        }
    }
    double valuesPerRun() const { return double(m_p.size()) * double(m_frequencies); }
    // The fastest of a few passes in the thread's CPU time, in ns per value: on a loaded host the wall
    // time holds the waits for a core, and a burst of other load falls on one pass.
    double bestNsPerValue(int passes = 5)
    {
        double best = 1e300;
        for (int k = 0; k < passes; ++k) {
            const double start = threadCpuSeconds();
            run();
            best = std::min(best, threadCpuSeconds() - start);
        }
        return 1e9 * best / valuesPerRun();
    }

private:
    std::size_t pass() const { return std::max<std::size_t>(1, 256 / m_frequencies); }

    std::size_t m_frequencies;
    std::vector<std::unique_ptr<Zan::Radiator>> m_pistons;
    std::unique_ptr<const Zan::RadiatorFieldKernel> m_first, m_second;
    std::vector<Zan::Point> m_p, m_q;
    std::vector<std::complex<double>> m_factor, m_otherFactor, m_sum;
};

// The pair kernel's plain loop: "ns_per_value" = time per point x box x frequency, the figure the map's
// cpu_ns_per_value holds besides the sums above the kernel.
void BM_PistonPairKernel(benchmark::State &state)
{
    PairKernelLoop loop(static_cast<int>(state.range(0)));
    if (!loop.isValid()) {
        state.SkipWithError("the box has no pair of pistons that share a pass");
        return;
    }
    for (auto _ : state)
        loop.run();
    const double values = static_cast<double>(state.iterations()) * loop.valuesPerRun();
    state.counters["ns_per_value"] = benchmark::Counter(values * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double loadNow()
{
    double load[1] = {0.0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Arguments: line arrays, grid columns, grid rows, frequencies per band.
void BM_VenueMap(benchmark::State &state)
{
    ensureApplication();
    constexpr int Threads = 8;
    QThreadPool::globalInstance()->setMaxThreadCount(Threads);
    const int lines = static_cast<int>(state.range(0));
    const QVector<QVector3D> points = venueGrid(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    const int frequencies = static_cast<int>(state.range(3));
    const Zan::AudioSystem arrays = lineArrays(lines);
    const std::unique_ptr<Qel::Simulation> ours = makeReadySimulation(arrays);
    Qel::Simulation &pistons = readySimulation();
    if (!ours->isReady() || !pistons.isReady()) {
        state.SkipWithError("a simulation did not get ready");
        return;
    }
    // Two neighbouring bands of the 1/24-octave series, taken in turn: each map builds its band's cache.
    const Zan::LogFrequencySet bands[2] = {Zan::LogFrequencySet(frequencies, -8, 24), Zan::LogFrequencySet(frequencies, -7, 24)};
    int turn = 0;
    const auto map = [&](Qel::Simulation &simulation) {
        simulation.setFreqBand(bands[turn % 2]);
        const auto start = std::chrono::steady_clock::now();
        const QFuture<double> f = simulation.computeFieldForSelectedBand(points);
        awaitInEventLoop(f);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (f.resultCount() != points.size())
            state.SkipWithError("a map ended without every level");
        return s;
    };
    // Both warm: the pool's threads are up and each simulation has mapped once.
    map(*ours);
    map(pistons);
    // The kernel's own arithmetic in a plain loop on one thread, before and after the maps, so that the
    // map's figures read against what this host's core does in the same minutes.
    PairKernelLoop kernel(frequencies);
    if (!kernel.isValid()) {
        state.SkipWithError("the box has no pair of pistons that share a pass");
        return;
    }
    const double kernelNsBefore = kernel.bestNsPerValue();
    std::vector<double> mapS, pistonS;
    double cpuS = 0.0;
    double loadSum = 0.0;
    const double clockBefore = clockGhz();
    for (auto _ : state) {
        loadSum += loadNow();
        ++turn;
        // In turn first: whichever runs first wakes the idle pool and pays for it.
        if (turn % 2) {
            const double cpu = processCpuSeconds();
            mapS.push_back(map(*ours));
            cpuS += processCpuSeconds() - cpu;
            pistonS.push_back(map(pistons));
        } else {
            pistonS.push_back(map(pistons));
            const double cpu = processCpuSeconds();
            mapS.push_back(map(*ours));
            cpuS += processCpuSeconds() - cpu;
        }
    }
    // What the cold cache costs the map: the band's cached system, built on the calling thread.
    const double cacheS = seconds([&] {
        for (int i = 0; i < 10; ++i) {
            const Zan::CachedAudioSystemLFS built(arrays, bands[i % 2]);
            benchmark::DoNotOptimize(&built);
        }
    }) / 10;
    const double clock = (clockBefore + clockGhz()) / 2;
    const double kernelNs = (kernelNsBefore + kernel.bestNsPerValue()) / 2;
    const double runs = static_cast<double>(state.iterations());
    const double m = median(mapS);
    const double radiators = static_cast<double>(lines) * 4;
    state.counters["map_ms"] = 1e3 * m;
    state.counters["frame_share"] = m / (1.0 / 60.0);
    state.counters["spread"] = (*std::max_element(mapS.begin(), mapS.end()) - *std::min_element(mapS.begin(), mapS.end())) / m;
    state.counters["piston_ms"] = 1e3 * median(pistonS);
    state.counters["piston_ratio"] = m / median(pistonS);
    const double values = double(points.size()) * radiators * frequencies;
    state.counters["cpu_ns_per_value"] = 1e9 * cpuS / (runs * values);
    state.counters["kernel_ns_per_value"] = kernelNs;
    state.counters["cpu_kernel_ratio"] = state.counters["cpu_ns_per_value"] / kernelNs;
    state.counters["map_kernel_ratio"] = m / (1e-9 * kernelNs * values / Threads);
    state.counters["load"] = loadSum / runs;
    state.counters["cache_ms"] = 1e3 * cacheS;
    state.counters["clock_ghz"] = clock;
    state.counters["map_mcycles"] = 1e3 * m * clock;
}
// The main row (8 lines, 200 x 200 points, a third octave), then points, radiators and frequencies
// scaled one at a time.
BENCHMARK(BM_VenueMap)
    ->Args({8, 200, 200, 9})
    ->Args({8, 100, 100, 9})
    ->Args({8, 200, 100, 9})
    ->Args({2, 200, 200, 9})
    ->Args({4, 200, 200, 9})
    ->Args({8, 200, 200, 3})
    ->Args({8, 200, 200, 25})
    ->ArgNames({"lines", "columns", "rows", "frequencies"})
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_PistonPairKernel)->Arg(9)->Arg(3)->Arg(25)->ArgName("frequencies")->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Not timed: the venue map's levels (through the simulation, as the view gets them) and each speaker's
// complex field (through the cached sum) over the main row's points for three bands, written as raw
// doubles to the file CORVANA_VENUE_DUMP names, so that two builds' maps can be compared bit for bit
// (cmp) or by their relative difference. Skipped without the variable.
void BM_VenueMapDump(benchmark::State &state)
{
    const char *path = std::getenv("CORVANA_VENUE_DUMP");
    if (!path) {
        for (auto _ : state) {
        }
        state.SkipWithError("CORVANA_VENUE_DUMP names no file");
        return;
    }
    ensureApplication();
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    const QVector<QVector3D> points = venueGrid(200, 200);
    const Zan::AudioSystem arrays = lineArrays(8);
    const std::unique_ptr<Qel::Simulation> ours = makeReadySimulation(arrays);
    const Zan::LogFrequencySet bands[3] = {Zan::LogFrequencySet(9, -8, 24), Zan::LogFrequencySet(9, -7, 24),
                                           Zan::LogFrequencySet(25, 20, 24)};
    std::vector<double> dump;
    for (auto _ : state) {
        dump.clear();
        for (const Zan::LogFrequencySet &band : bands) {
            ours->setFreqBand(band);
            const QFuture<double> f = ours->computeFieldForSelectedBand(points);
            awaitInEventLoop(f);
            for (int i = 0; i < f.resultCount(); ++i)
                dump.push_back(f.resultAt(i));
        }
        for (const Zan::LogFrequencySet &band : bands) {
            const Zan::CachedFieldSum sum(arrays, band.omegas, [&](const Zan::Radiator &r) { return r.fieldKernelLFS(band); });
            std::vector<std::complex<double>> fields(sum.nSpeakers() * band.omegas.size());
            for (const QVector3D &p : points) {
                sum.speakerFieldsAt(Qel::widened(p), fields.data());
                for (const std::complex<double> &z : fields) {
                    dump.push_back(z.real());
                    dump.push_back(z.imag());
                }
            }
        }
    }
    if (FILE *out = std::fopen(path, "wb")) {
        std::fwrite(dump.data(), sizeof(double), dump.size(), out);
        std::fclose(out);
    } else {
        state.SkipWithError("the dump file could not be written");
    }
}
BENCHMARK(BM_VenueMapDump)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
