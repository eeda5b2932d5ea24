// Point queries of a cached acoustic system, the work of the listener-area predictions: 8 speakers of 4
// piston radiators each, fed through a DSP, over the 241-point broadband set (1/24 octave, 20 Hz to
// 20 kHz). Items are points. The parallel variants spread a batch of points over the global thread pool
// through QtConcurrent; the cached systems are read-only after building, so the tasks share them. The
// queries use no FFT, so the tasks need no buffers of their own.
//
// The _VsReference benchmark interleaves the query on the same system built from pistons that evaluate
// each frequency the way the model did before (Boost's long-double Bessel function, the point's geometry
// per frequency), and reports the time ratio new / reference of the one run.
#include "zan/acoustics/cachedaudiosystem.h"
#include "zan/acoustics/cachedaudiosystemlfs.h"
#include "zan/acoustics/pistondirectivity.h"
#include "zan/acoustics/pistonradiator.h"
#include "zan/acoustics/radiatorenvironment.h"
#include "zan/measurement/measuredfilter.h"
#include "zan/response/gaindelayphasefilter.h"
#include "zan/response/samplingmetadata.h"

#include <QThread>
#include <QThreadPool>
#include <QVector>
#include <QtConcurrent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

// Measures how long a speaker system takes to answer queries at listener points, either as a field
// value per frequency or as one level for a band. buildSystem assembles the system from piston and
// gdp, and the cached functions turn it into static caches on first use, which later rows share.
// Rows get their cache before the timed loop; most then hand a lambda to runSingle or runParallel,
// which supply the points, the loop and the item count. ReferencePiston can replace the pistons in
// the same layout, as the yardstick for time and values. The global pool's thread limit is
// process-wide, so runParallel resets it at its end.
const Zan::SamplingMetaData Grid = Zan::StandardGrid;
constexpr int Speakers = 8;
constexpr int RadiatorsPerSpeaker = 4;
constexpr int BatchPoints = 4096;

// Takes the gain first, while the filter's constructor takes the delay first; swapping the two
// compiles without complaint, as both are doubles.
std::shared_ptr<const Zan::Filter> gdp(double gain, double delay)
{
    return std::make_shared<Zan::GainDelayPhaseFilter>(Grid, delay, gain, 0.0);
}

// The per-frequency evaluation of the piston field as it stood before the double-precision directivity.
class ReferencePiston : public Zan::PistonRadiator
{
public:
    using PistonRadiator::PistonRadiator;

    // Copies as ReferencePiston, so that a system which clones its radiators keeps the reference
    // evaluation.
    std::unique_ptr<Zan::Radiator> clone() const override { return std::make_unique<ReferencePiston>(*this); }
    // Point by point through the reference field, not the piston's resolved kernel.
    std::unique_ptr<const Zan::RadiatorFieldKernel> fieldKernel(const std::vector<double> &omegas) const override
    {
        // The qualified name bypasses virtual dispatch; a plain fieldKernel(omegas) would call
        // this override again without end.
        return Radiator::fieldKernel(omegas);
    }
    std::unique_ptr<const Zan::RadiatorFieldKernel> fieldKernelLFS(const Zan::LogFrequencySet &set) const override
    {
        return Radiator::fieldKernelLFS(set);
    }
    // Gives one value per entry of omegas, in the same order. Distance, angle and phase are
    // computed anew in each pass; moving them out of the loop would change the cost that the time
    // ratio is measured against.
    std::vector<std::complex<double>> fieldVectorInMyCoords(const std::vector<double> &omegas,
                                                            const Zan::Point &p) const override
    {
        std::vector<std::complex<double>> result;
        result.reserve(omegas.size());
        for (double omega : omegas)
            result.push_back(field(omega, p));
        return result;
    }

private:
    static double zeroIfNan(double x) { return std::isnan(x) ? 0.0 : x; }

    // The bare piston's field, before the correction that field() applies. The angle is taken from
    // the x axis of the piston's own coordinates.
    std::complex<double> geometric(double omega, const Zan::Point &p) const
    {
        const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Sine of the angle off the x axis: p = (3, 0, 4) has r = 5 and gives 4 / 5 = 0.8. Below
        // 1e-7 the point counts as on the axis, which avoids 0 / 0 at the origin.
        const double sinTheta = std::abs(r) > 1e-7 ? std::sqrt(p.y * p.y + p.z * p.z) / r : 0.0;
        const Zan::RadiatorEnvironment &env = *environment();
        const double k = omega / env.speedOfSound();
        const double g = env.dampingFactor(omega, r);
        const double d = Zan::pistonDirectivityReference(k * radius() * sinTheta);
        // The constant is pi/2, a factor i on the wave; -k * r turns the phase back with distance,
        // so wave is i * exp(-ikr) / r.
        const double phase = 1.57079632679489661923 - k * r;
        const double magnitude = 1.0 / r;
        const std::complex<double> wave(zeroIfNan(magnitude * std::cos(phase)), zeroIfNan(magnitude * std::sin(phase)));
        return wave * (radius() * radius() * (-omega / 2.0) * (0.05 * g) * d);
    }

    // Scales the bare field by the correction, interpolated linearly between its bins. An empty
    // correction leaves the field as it is.
    std::complex<double> field(double omega, const Zan::Point &p) const
    {
        const std::complex<double> g = geometric(omega, p);
        const std::vector<float> &c = correction();
        if (c.empty())
            return g;
        const double u = omega / responseStep();
        // Written as a negated range test so that a NaN is caught too, since its comparisons are
        // false. It must come before the conversion to size_t below, which is undefined for
        // negative or too large values.
        if (!(u >= 0.0 && u < static_cast<double>(c.size()))) {
            // The line is put together first and written with one insertion, as parallel tasks
            // could otherwise mix the pieces of their warnings.
            std::ostringstream line;
            line << "WARNING: Value out of recorded frequency range (w=" << omega << ") requested! Returning 0.\n";
            std::cerr << line.str();
            return 0.0;
        }
        const std::size_t i = static_cast<std::size_t>(u);
        // The last bin has no right neighbour and is paired with itself: with 4 bins, u = 3.6
        // gives i = j = 3 and the value c[3]. Further down, u = 2.25 gives 0.75 * c[2] + 0.25 *
        // c[3].
        const std::size_t j = i + 1 < c.size() ? i + 1 : i;
        const float f = static_cast<float>(u - static_cast<double>(i));
        return g * static_cast<double>((1.0f - f) * c[i] + f * c[j]);
    }
};

// Builds one radiator with a made-up response: constant phase and a magnitude that changes
// linearly with the bin. A tilt of -0.5 gives 1.0 at bin 0 and 0.75 at bin 4096. Since std::polar
// needs a magnitude that is not negative, the tilt must not go below -1 for bins up to 8192.
std::shared_ptr<Zan::Radiator> piston(double radius, double tilt, double z, bool reference)
{
    std::vector<std::complex<float>> bins(Grid.nSamples());
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] = std::polar(static_cast<float>(1.0 + tilt * static_cast<double>(k) / 8192.0), 0.1f);
    std::shared_ptr<Zan::PistonRadiator> p = reference ? std::make_shared<ReferencePiston>(radius)
                                                       : std::make_shared<Zan::PistonRadiator>(radius);
    p->setFrequencyResponse(std::make_shared<Zan::MeasuredFilter>(std::make_pair(bins, Grid)));
    p->setTransformation(Zan::AffineTransformation(-0.05 * z, 0.0, 0.0, {0.0, 0.0, z}, false));
    return p;
}

Zan::AudioSystem buildSystem(bool referencePistons = false)
{
    Zan::AudioSystem system;
    Zan::AudioSystem::DSP::FilterList outs;
    std::vector<std::vector<std::size_t>> routing;
    for (int r = 0; r < RadiatorsPerSpeaker; ++r) {
        // Gains 1, 1/2, 1/3, 1/4 and delays 0, 0.0002, 0.0004, 0.0006, so the four outputs differ;
        // all are fed from input 0.
        outs.push_back(gdp(1.0 / (1 + r), 0.0002 * r));
        routing.push_back({0});
    }
    Zan::AudioSystem::DSP dsp({gdp(0.9, 0.0)}, outs, routing);
    system.addDsp(dsp);
    for (int s = 0; s < Speakers; ++s) {
        std::vector<std::shared_ptr<Zan::Radiator>> radiators;
        // Radii 0.19, 0.05, 0.025 and about 0.0167; the separate case for r = 0 also avoids a
        // division by zero. The tilts run from -0.5 to 0.4 and the heights from 0 to 0.75.
        for (int r = 0; r < RadiatorsPerSpeaker; ++r)
            radiators.push_back(piston(r == 0 ? 0.19 : 0.05 / r, 0.3 * r - 0.5, 0.25 * r, referencePistons));
        Zan::AudioSystem::Speaker speaker(radiators);
        // Centres the row on y = 0: s = 0 stands at -5.25 and s = 7 at 5.25, with phi going from
        // -0.175 to 0.175.
        speaker.setPosition({0.0, 1.5 * s - 5.25, 3.0});
        speaker.setPhi(0.05 * (s - 3.5));
        system.addSpeaker(speaker);
        // Radiator r of each speaker hangs on the same DSP output r, so 32 connections share four
        // outputs.
        for (int r = 0; r < RadiatorsPerSpeaker; ++r)
            system.connections[speaker.input(r)] = dsp.output(r);
    }
    system.environment()->setAirAbsorption(true);
    return system;
}

const Zan::LogFrequencySet &broadband()
{
    // 240 steps of 1/24 octave make 10 octaves, a factor of 1024 between the first and the last
    // frequency.
    static const Zan::LogFrequencySet set(241, -136, 24);
    return set;
}

// The points depend on the index alone, so rows and runs see the same ones. 997 and 953 are
// different primes, so x and y repeat as a pair only after 950141 points; i = 1000 gives (3.039,
// -9.013, 1.3).
QVector<Zan::Point> listenerPoints(int n)
{
    QVector<Zan::Point> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i)
        points.push_back({3.0 + 0.013 * (i % 997), -10.0 + 0.021 * (i % 953), 1.2 + 0.0001 * i});
    return points;
}

// Times one query per iteration and cycles through 1024 points made before the loop, so that their
// creation is not timed.
template <typename Query>
void runSingle(benchmark::State &state, Query query)
{
    const QVector<Zan::Point> points = listenerPoints(1024);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(query(points[i]));
        i = (i + 1) % points.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// Result cannot be deduced from the arguments, so callers name it; it must be the type that the
// query returns.
template <typename Result, typename Query>
void runParallel(benchmark::State &state, Query query)
{
    const QVector<Zan::Point> points = listenerPoints(BatchPoints);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int defaultThreads = QThread::idealThreadCount();
    pool->setMaxThreadCount(state.range(0) > 0 ? static_cast<int>(state.range(0)) : defaultThreads);
    for (auto _ : state) {
        // Blocks until the whole batch is done, so one iteration covers all points. The
        // std::function states the result type, which a lambda does not declare.
        const QVector<Result> results = QtConcurrent::blockingMapped<QVector<Result>>(
            points, std::function<Result(const Zan::Point &)>(query));
        benchmark::DoNotOptimize(results.constData());
    }
    state.SetItemsProcessed(state.iterations() * BatchPoints);
    // Read from the pool rather than from the argument, so that argument 0 shows the real number.
    // It has to come before the limit is reset.
    state.counters["threads"] = pool->maxThreadCount();
    pool->setMaxThreadCount(defaultThreads);
}

const Zan::CachedAudioSystemLFS &cachedLfs()
{
    static const Zan::CachedAudioSystemLFS cached(buildSystem(), broadband());
    return cached;
}

const Zan::CachedAudioSystemLFS &cachedLfsReference()
{
    static const Zan::CachedAudioSystemLFS cached(buildSystem(true), broadband());
    return cached;
}

// Uses the same frequencies as cachedLfs but passes them as a plain list, so the two rows differ
// in the cache class and not in the amount of output.
const Zan::CachedAudioSystem &cachedList()
{
    static const Zan::CachedAudioSystem cached(buildSystem(), broadband().omegas);
    return cached;
}

void BM_NormFieldAtCachedLFS(benchmark::State &state)
{
    const auto &c = cachedLfs();
    runSingle(state, [&](const Zan::Point &p) { return c.normFieldAtCached(p); });
}

// Both systems answer each point in turn, so that a load changing during the run weighs on both alike.
void BM_NormFieldAtCachedLFS_VsReference(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const auto &fast = cachedLfs();
    const auto &reference = cachedLfsReference();
    const QVector<Zan::Point> points = listenerPoints(1024);
    Clock::duration fastTime{}, referenceTime{};
    double worst = 0.0;
    int i = 0;
    for (auto _ : state) {
        // t1 both ends the first query and starts the second. The comparison below lies outside
        // these clocks but inside the row's own time, so the counters are the figures to read.
        const Clock::time_point t0 = Clock::now();
        const std::vector<double> a = fast.normFieldAtCached(points[i]);
        const Clock::time_point t1 = Clock::now();
        const std::vector<double> b = reference.normFieldAtCached(points[i]);
        const Clock::time_point t2 = Clock::now();
        fastTime += t1 - t0;
        referenceTime += t2 - t1;
        // Keeps the largest relative difference over the visited points and frequencies. The floor
        // of 1e-300 prevents a division by zero; two zeros give 0.
        for (std::size_t k = 0; k < a.size(); ++k)
            worst = std::max(worst, std::abs(a[k] - b[k]) / std::max(std::abs(b[k]), 1e-300));
        i = (i + 1) % points.size();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["new_ns"] = std::chrono::duration<double, std::nano>(fastTime).count() / runs;
    state.counters["ref_ns"] = std::chrono::duration<double, std::nano>(referenceTime).count() / runs;
    // Ratio of the summed times; below 1 the new evaluation is the faster one.
    state.counters["time_ratio"] = static_cast<double>(fastTime.count()) / static_cast<double>(referenceTime.count());
    state.counters["max_rel_diff"] = worst;
}

void BM_DBAtCachedBand(benchmark::State &state)
{
    const auto &c = cachedLfs();
    runSingle(state, [&](const Zan::Point &p) { return c.dBAtCachedBand(p); });
}

void BM_NormFieldAtCachedList(benchmark::State &state)
{
    const auto &c = cachedList();
    runSingle(state, [&](const Zan::Point &p) { return c.normFieldAtCached(p); });
}

void BM_NormFieldAtCachedLFS_AllCores(benchmark::State &state)
{
    const auto &c = cachedLfs();
    runParallel<std::vector<double>>(state, [&](const Zan::Point &p) { return c.normFieldAtCached(p); });
}

void BM_DBAtCachedBand_AllCores(benchmark::State &state)
{
    const auto &c = cachedLfs();
    runParallel<double>(state, [&](const Zan::Point &p) { return c.dBAtCachedBand(p); });
}

void BM_NormFieldAtCachedList_AllCores(benchmark::State &state)
{
    const auto &c = cachedList();
    runParallel<std::vector<double>>(state, [&](const Zan::Point &p) { return c.normFieldAtCached(p); });
}

// The third-octave band of a venue map (9 frequencies): one point at a time, and blocks of points
// through the block query; "time_per_value" per radiator and frequency (seconds, "n" for ns).
void BM_DBAtCachedThirdOctave(benchmark::State &state)
{
    // Nine frequencies span 8 steps of 1/24 octave, one third of an octave. Being static, the
    // cache is built once for both block sizes.
    static const Zan::CachedAudioSystemLFS cached(buildSystem(), Zan::LogFrequencySet(9, -8, 24));
    // Must be at least 1: with 0 the block loop below would never advance.
    const std::size_t block = static_cast<std::size_t>(state.range(0));
    const QVector<Zan::Point> points = listenerPoints(1024);
    std::vector<double> levels(static_cast<std::size_t>(points.size()));
    for (auto _ : state) {
        // Size 1 uses the single-point query, other sizes the block query. The min shortens the
        // last block when the size does not divide 1024: blocks of 100 end with one of 24.
        if (block == 1)
            for (int i = 0; i < points.size(); ++i)
                levels[static_cast<std::size_t>(i)] = cached.dBAtCachedBand(points[i]);
        else
            for (std::size_t first = 0; first < levels.size(); first += block)
                cached.dBAtCachedBand(points.data() + first, std::min(block, levels.size() - first), levels.data() + first);
        benchmark::DoNotOptimize(levels.data());
    }
    // 1024 * 8 * 4 * 9 = 294912 values per iteration; the 9 has to match the frequency set above.
    // The conversion to double comes first, so the product cannot overflow an integer.
    const double values = static_cast<double>(state.iterations()) * points.size() * Speakers * RadiatorsPerSpeaker * 9;
    // The rate flag divides by the time and the invert flag turns that into seconds per value:
    // 294912 values in 1 ms show as about 3.4 ns.
    state.counters["time_per_value"] = benchmark::Counter(values, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * points.size());
}

// The uncached query, for the gain the cache brings.
void BM_DBAtFreqBandUncached(benchmark::State &state)
{
    static const Zan::AudioSystem system = buildSystem();
    runSingle(state, [&](const Zan::Point &p) { return system.dBAtFreqBand(broadband().omegas, p); });
}

} // namespace

BENCHMARK(BM_NormFieldAtCachedLFS);
BENCHMARK(BM_NormFieldAtCachedLFS_VsReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DBAtCachedBand);
// Argument: points per query (1: one at a time).
BENCHMARK(BM_DBAtCachedThirdOctave)->Arg(1)->Arg(64);
BENCHMARK(BM_NormFieldAtCachedList);
// Argument: pool threads (0: all cores, QThread::idealThreadCount()); the smaller counts show the scaling.
BENCHMARK(BM_NormFieldAtCachedLFS_AllCores)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)->UseRealTime();
// The work runs on pool threads, whose CPU time the benchmark's thread does not count, so the
// rates are taken from wall time.
BENCHMARK(BM_DBAtCachedBand_AllCores)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->UseRealTime();
BENCHMARK(BM_NormFieldAtCachedList_AllCores)->Arg(0)->UseRealTime();
BENCHMARK(BM_DBAtFreqBandUncached);
