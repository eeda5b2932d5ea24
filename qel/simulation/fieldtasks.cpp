#include "qel/simulation/fieldtasks.h"

#include "qel/simulation/gridomegas.h"
#include "qel/simulation/taskguard_p.h"
#include "qel/simulation/taskpriority_p.h"
#include "qel/simulation/widenedpoint.h"

#include "zan/acoustics/cachedaudiosystemlfs.h"
#include "zan/filters/armautils.h"
#include "zan/response/samplingmetadata.h"
#include "zan/response/serialfilter.h"

#include <QtConcurrent>

#include <QFutureInterface>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace Qel {

namespace {

constexpr double ArrivalThresholdDb = 20.0;

} // namespace

namespace {

// A map of the band level over points, a block of points per step: a pass over a block shares each
// radiator's work on a frequency. Its workers start at once; the first to arrive builds the band's cached
// system while the others wake up and wait for it. Each worker then takes the next block until none is
// left, the request is cancelled or this map is retired; the last one to stop hands the outcome to the
// request. Progress goes out per block; results only at the end, since every reader waits for the whole
// map, and a result event per block would wake the waiting thread each time.
class BandLevelMap
{
public:
    BandLevelMap(std::shared_ptr<PendingBandMap::State> request, std::shared_ptr<const BandFieldCache> cache,
                 int poolThreads);

    // Starts its first worker on the global pool; each worker starts up to two more, so that waking them
    // takes a few wake-ups in a row rather than one per worker on the caller's thread.
    void start(const std::shared_ptr<BandLevelMap> &self);
    // Its outcome is no longer wanted: its workers stop at the next block.
    void retire() { m_retired = true; }
    // Ends the request with this map's levels or error.
    void deliver(QFutureInterface<double> &out);

private:
    // About eight blocks per worker, and at most MaxBlockPoints (a third of a millisecond for a third
    // octave), so that workers ending early take over the rest and all end close together; at least 16,
    // so that a block still fills the passes over points.
    static constexpr int MaxBlockPoints = 64;
    static int blockSize(int points, int workers)
    {
        const int perWorker = points / (8 * std::max(1, workers));
        return std::clamp(perWorker, 16, MaxBlockPoints);
    }

    void startWorkers(const std::shared_ptr<BandLevelMap> &self, int count);
    void run(const std::shared_ptr<BandLevelMap> &self);
    bool runBlock(const Zan::CachedAudioSystemLFS &cached, int block);
    void fail(const Zan::Exception &e);

    const std::shared_ptr<PendingBandMap::State> m_request;
    const std::shared_ptr<const BandFieldCache> m_cache;
    const int m_pointCount;
    const int m_blockSize;
    const int m_blocks;
    const int m_workers;
    std::atomic<int> m_started{0};
    std::atomic<int> m_next{0};
    std::atomic<int> m_running;
    std::atomic<int> m_done{0};
    std::atomic<bool> m_retired{false};
    std::atomic<bool> m_failed{false};
    std::unique_ptr<QException> m_error; // the first failure, set once m_failed is
    std::mutex m_errorMutex;
    // Each block written by its one worker, through m_out: the vector itself is not touched while they run.
    QVector<double> m_levels;
    double *const m_out;
};

} // namespace

// What a request and its maps share. The mutex guards everything below it.
struct PendingBandMap::State
{
    explicit State(const QVector<QVector3D> &p) : points(p) {}

    // A map of the request has stopped: its outcome goes out, or waits for the confirmation. A cancelled
    // request ends at once: there is nothing to wait for.
    void mapEnded(BandLevelMap *map)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (map != current.get() || ended)
            return;
        if (out.isCanceled())
            endWith(nullptr);
        else if (confirmed)
            endWith(map);
        else
            parked = true;
    }

    // Ends the request with the map's outcome, or without any (nullptr).
    void endWith(BandLevelMap *map)
    {
        ended = true;
        if (map && !out.isCanceled())
            map->deliver(out);
        out.reportFinished();
        // The map holds the request: let both go once its workers are done.
        current.reset();
    }

    const QVector<QVector3D> points;
    QFutureInterface<double> out;

    std::mutex mutex;
    std::shared_ptr<BandLevelMap> current;
    bool confirmed = false;
    // The current map has stopped before the confirmation.
    bool parked = false;
    bool ended = false;
};

namespace {

BandLevelMap::BandLevelMap(std::shared_ptr<PendingBandMap::State> request, std::shared_ptr<const BandFieldCache> cache,
                           int poolThreads)
    : m_request(std::move(request))
    , m_cache(std::move(cache))
    , m_pointCount(m_request->points.size())
    , m_blockSize(blockSize(m_pointCount, poolThreads))
    , m_blocks((m_pointCount + m_blockSize - 1) / m_blockSize)
    , m_workers(std::max(1, std::min(poolThreads, m_blocks)))
    , m_running(m_workers)
    , m_levels(m_pointCount)
    , m_out(m_levels.data())
{
}

void BandLevelMap::start(const std::shared_ptr<BandLevelMap> &self)
{
    startWorkers(self, 1);
}

void BandLevelMap::startWorkers(const std::shared_ptr<BandLevelMap> &self, int count)
{
    // Each worker started tries for two more until all m_workers have been: every one that m_running
    // waits for does start.
    for (int i = 0; i < count && m_started++ < m_workers; ++i)
        QThreadPool::globalInstance()->start([self] { self->run(self); }, FieldMapTaskPriority);
}

void BandLevelMap::run(const std::shared_ptr<BandLevelMap> &self)
{
    startWorkers(self, 2);
    // Even a map without points needs its cache: a system whose chains cannot be followed fails alike.
    // Every worker asks; the first builds it while the others wait, and a failed build fails them all.
    const Zan::CachedAudioSystemLFS *cached = nullptr;
    try {
        cached = &m_cache->cached();
    } catch (const Zan::Exception &e) {
        fail(e);
    }
    const QFutureInterface<double> &out = m_request->out;
    for (int block = m_next++; block < m_blocks && !m_failed && !m_retired && !out.isCanceled(); block = m_next++) {
        if (!runBlock(*cached, block))
            break;
    }
    if (--m_running == 0)
        m_request->mapEnded(this);
}

bool BandLevelMap::runBlock(const Zan::CachedAudioSystemLFS &cached, int block)
{
    const int first = block * m_blockSize;
    const int count = std::min(m_blockSize, m_pointCount - first);
    Zan::Point points[MaxBlockPoints];
    for (int i = 0; i < count; ++i)
        points[i] = widened(m_request->points[first + i]);
    try {
        guarded([&] { cached.dBAtCachedBand(points, static_cast<std::size_t>(count), m_out + first); });
    } catch (const Zan::Exception &e) {
        fail(e);
        return false;
    }
    const int done = m_done += count;
    if (!m_retired)
        m_request->out.setProgressValue(done);
    return true;
}

void BandLevelMap::fail(const Zan::Exception &e)
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    if (!m_error)
        m_error.reset(e.clone());
    m_failed = true;
}

void BandLevelMap::deliver(QFutureInterface<double> &out)
{
    // Every worker has stopped: nothing writes m_error or m_levels any more.
    if (m_error)
        out.reportException(*m_error);
    else if (!m_levels.isEmpty())
        out.reportResults(m_levels, 0, m_levels.size());
}

} // namespace

BandFieldCache::BandFieldCache(Zan::AudioSystem system, Zan::LogFrequencySet band)
    : m_system(std::move(system))
    , m_band(std::move(band))
{
}

BandFieldCache::~BandFieldCache() = default;

const Zan::CachedAudioSystemLFS &BandFieldCache::cached() const
{
    std::call_once(m_built, [this] {
        try {
            m_cached = guarded([&] { return std::make_unique<const Zan::CachedAudioSystemLFS>(m_system, m_band); });
        } catch (const Zan::Exception &e) {
            m_error.reset(e.clone());
        }
    });
    if (m_error)
        m_error->raise();
    return *m_cached;
}

PendingBandMap::PendingBandMap(std::shared_ptr<const BandFieldCache> cache, const QVector<QVector3D> &points)
    : d(std::make_shared<State>(points))
{
    d->out.setProgressRange(0, points.size());
    d->out.reportStarted();
    startMap(std::move(cache), false);
}

PendingBandMap::~PendingBandMap()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->confirmed || d->ended)
        return;
    // Nobody will say which band stands: no levels. A map still running ends the request when it sees
    // the cancellation.
    d->out.cancel();
    if (d->parked)
        d->endWith(nullptr);
}

QFuture<double> PendingBandMap::future() const
{
    return d->out.future();
}

void PendingBandMap::confirm()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->confirmed = true;
    if (d->parked && !d->ended)
        d->endWith(d->out.isCanceled() ? nullptr : d->current.get());
}

void PendingBandMap::restart(std::shared_ptr<const BandFieldCache> cache)
{
    startMap(std::move(cache), true);
}

void PendingBandMap::startMap(std::shared_ptr<const BandFieldCache> cache, bool confirmed)
{
    auto map = std::make_shared<BandLevelMap>(d, std::move(cache), QThreadPool::globalInstance()->maxThreadCount());
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->ended)
            return;
        if (d->current)
            d->current->retire();
        d->current = map;
        d->confirmed = confirmed;
        d->parked = false;
    }
    map->start(map);
}

QFuture<double> mapFieldForBand(Zan::AudioSystem system, Zan::LogFrequencySet band, const QVector<QVector3D> &points)
{
    PendingBandMap map(std::make_shared<const BandFieldCache>(std::move(system), std::move(band)), points);
    map.confirm();
    return map.future();
}

QFuture<double> runSpeakerFieldForBand(Zan::AudioSystem system, Zan::LogFrequencySet band, const Zan::Point &point,
                                       Zan::AudioSystem::Speaker speaker)
{
    return QtConcurrent::run([system = std::move(system), band = std::move(band), point, speaker = std::move(speaker)] {
        return guarded([&] { return system.dBAtFreqBandForSpeakerLFS(band, point, speaker); });
    });
}

std::vector<std::complex<double>> complexSpeakerField(const Zan::AudioSystem &system, const Zan::AudioSystem::Speaker &speaker,
                                                      const Zan::Point &point, const Zan::SamplingMetaData &sampling)
{
    return system.complexFieldForSpeaker(gridOmegas(sampling), point, speaker, false);
}

std::optional<double> nominalSpeakerDelay(const Zan::AudioSystem &system, const Zan::AudioSystem::Speaker &speaker)
{
    if (speaker.radiators.empty())
        return std::nullopt;
    return system.signalForInput(speaker.input(0), true)->nominalDelay();
}

double arrivalPreShift(double nominalDelayS, double propagationDelayS)
{
    return ArrivalWindowCentreS - nominalDelayS - propagationDelayS;
}

double arrivalTime(const Zan::AudioSystem &system, const Zan::AudioSystem::Speaker &speaker, const Zan::Point &point,
                   double preShiftS)
{
    const Zan::SamplingMetaData grid = Zan::StandardGrid;
    const std::vector<double> omegas = gridOmegas(grid);
    const std::vector<std::complex<double>> field = system.complexFieldForSpeaker(omegas, point, speaker, false);
    arma::cx_vec shifted(field.size());
    for (std::size_t k = 0; k < field.size(); ++k)
        shifted[k] = field[k] * std::exp(std::complex<double>(0.0, -omegas[k] * preShiftS));
    const double start = Zan::curveImpulseStart_samples(shifted, ArrivalThresholdDb);
    // Only a response without any sample above the zero threshold (silence, or values that are not
    // numbers) runs off the end; reporting the window's end as an arrival would invent a delay.
    if (!(start < static_cast<double>(grid.nSamplesTimeDomain())))
        throw SimulationError(QStringLiteral("The speaker's sound does not reach the point: no arrival"));
    return start * (1.0 / grid.sampleRate()) - preShiftS;
}

QFuture<double> runArrivalTime(Zan::AudioSystem system, Zan::AudioSystem::Speaker speaker, const Zan::Point &point,
                               double nominalDelayS, double propagationDelayS)
{
    const double preShiftS = arrivalPreShift(nominalDelayS, propagationDelayS);
    return QtConcurrent::run([system = std::move(system), speaker = std::move(speaker), point, preShiftS] {
        return guarded([&] { return arrivalTime(system, speaker, point, preShiftS); });
    });
}

} // namespace Qel
