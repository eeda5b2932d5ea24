#include "qel/simulation/fieldtasks.h"

#include "qel/simulation/gridomegas.h"
#include "qel/simulation/taskguard_p.h"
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

namespace Qel {

namespace {

constexpr double ArrivalThresholdDb = 20.0;

} // namespace

namespace {

// A map of the band level over points, a block of points per step: a pass over a block shares each
// radiator's work on a frequency. The pool runs as many workers as it has threads, each taking the next
// block until none is left or the future is cancelled; the last one to stop hands over all the levels at
// once and finishes the future. Progress goes out per block; results only at the end, since every
// reader waits for the whole map, and a result event per block would wake the waiting thread each time.
// A cancelled or failed map ends without results.
class BandLevelMap
{
public:
    BandLevelMap(std::shared_ptr<const Zan::CachedAudioSystemLFS> cached, const QVector<QVector3D> &points,
                 int workers)
        : m_cached(std::move(cached))
        , m_points(points)
        , m_blockSize(blockSize(points.size(), workers))
        , m_blocks((points.size() + m_blockSize - 1) / m_blockSize)
        , m_running(std::min(workers, m_blocks))
        , m_levels(points.size())
        , m_out(m_levels.data())
    {
        m_future.setProgressRange(0, points.size());
        m_future.reportStarted();
    }

    QFuture<double> future() { return m_future.future(); }
    int workers() const { return m_running.load(); }

    // A worker's run; the last one to end finishes the future.
    void run()
    {
        for (int block = m_next++; block < m_blocks && !m_future.isCanceled(); block = m_next++) {
            if (!runBlock(block))
                break;
        }
        if (--m_running == 0) {
            if (!m_future.isCanceled())
                m_future.reportResults(m_levels, 0, m_levels.size());
            m_future.reportFinished();
        }
    }

    // Finishes a map with nobody to run it.
    void finishIdle()
    {
        if (m_running.load() == 0)
            m_future.reportFinished();
    }

private:
    // About eight blocks per worker, and at most 64 points (a third of a millisecond for a third octave),
    // so that workers ending early take over the rest and all end close together; at least 16, so that
    // a block still fills the passes over points.
    static int blockSize(int points, int workers)
    {
        const int perWorker = points / (8 * std::max(1, workers));
        return std::clamp(perWorker, 16, 64);
    }

    bool runBlock(int block)
    {
        const int first = block * m_blockSize;
        const int count = std::min(m_blockSize, m_points.size() - first);
        Zan::Point points[64];
        for (int i = 0; i < count; ++i)
            points[i] = widened(m_points[first + i]);
        try {
            guarded([&] { m_cached->dBAtCachedBand(points, static_cast<std::size_t>(count), m_out + first); });
        } catch (const Zan::Exception &e) {
            m_future.reportException(e);
            return false;
        }
        m_future.setProgressValue(m_done += count);
        return true;
    }

    QFutureInterface<double> m_future;
    const std::shared_ptr<const Zan::CachedAudioSystemLFS> m_cached;
    const QVector<QVector3D> m_points;
    const int m_blockSize;
    const int m_blocks;
    std::atomic<int> m_next{0};
    std::atomic<int> m_running;
    std::atomic<int> m_done{0};
    // Each block written by its one worker.
    QVector<double> m_levels;
    double *const m_out;
};

} // namespace

QFuture<double> mapFieldForBand(Zan::AudioSystem system, Zan::LogFrequencySet band, const QVector<QVector3D> &points)
{
    auto cached = guarded([&] {
        return std::make_shared<const Zan::CachedAudioSystemLFS>(std::move(system), std::move(band));
    });
    QThreadPool *pool = QThreadPool::globalInstance();
    auto map = std::make_shared<BandLevelMap>(std::move(cached), points, std::max(1, pool->maxThreadCount()));
    QFuture<double> future = map->future();
    map->finishIdle();
    for (int i = map->workers(); i > 0; --i)
        pool->start([map] { map->run(); });
    return future;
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
