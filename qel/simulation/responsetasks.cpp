/*
 * Computes response curves at one point directly or as a single pool task, and weighted averages
 * as many tasks. An average turns each point into a curve through a PointCurve, sums the curves
 * per block and lets the last block to end complete the future. The per-band average first builds
 * its caches in a pool task, which then queues the blocks on the same future. Cancellation and
 * staleness are polled between points and around the cache build, so overtaken requests end early.
 */
#include "qel/simulation/responsetasks.h"

#include "qel/simulation/bandcaches.h"
#include "qel/simulation/bandsweep.h"
#include "qel/simulation/makeomgvector.h"
#include "qel/simulation/taskguard_p.h"
#include "qel/simulation/taskpriority_p.h"
#include "qel/simulation/weightedaveragingreducer.h"
#include "qel/simulation/widenedpoint.h"

#include <QFutureInterface>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace Qel {

namespace {

// At most this many points per pool task: a task ends within a few milliseconds, so a field map queued
// behind an averaged curve takes the next free thread instead of waiting for the whole curve.
constexpr int MaxPointsPerTask = 16;

// One averaged curve: its points in blocks, each block summed by a pool task of its own; the last task
// to end adds the blocks' sums in block order (the same curve every time) and ends the future. A task
// that starts after the future was cancelled, or once its request is stale, does nothing.
class BlockAverage
{
public:
    // The block count rounds up: 33 points give (33 + 15) / 16 = 3 blocks, the last with a single
    // point. m_left starts at that count before any task is queued, so no early task can bring it
    // to zero.
    BlockAverage(QFutureInterface<QVector<QPointF>> out, const WeightedPoints &points, PointCurve curveAt, StaleCheck stale)
        : m_out(std::move(out))
        , m_points(points)
        , m_curveAt(std::move(curveAt))
        , m_stale(std::move(stale))
        , m_blocks((points.size() + MaxPointsPerTask - 1) / MaxPointsPerTask)
        , m_sums(std::size_t(m_blocks))
        , m_left(m_blocks)
    {
        m_out.setProgressRange(0, points.size());
        m_out.reportStarted();
    }

    // Ends out (started or not) with the average.
    static void start(QFutureInterface<QVector<QPointF>> out, const WeightedPoints &points, PointCurve curveAt,
                      StaleCheck stale)
    {
        // Each queued task holds a share of the run, which keeps the sums and the future's
        // interface alive until the last task is gone.
        auto run = std::make_shared<BlockAverage>(std::move(out), points, std::move(curveAt), std::move(stale));
        // Without blocks no task would count m_left down, so the future has to be ended here.
        if (run->m_blocks == 0) {
            run->finish();
            return;
        }
        for (int block = 0; block < run->m_blocks; ++block)
            QThreadPool::globalInstance()->start([run, block] { run->runBlock(block); }, AveragedCurveTaskPriority);
    }

private:
    // Whether the result is still wanted; an empty stale check counts as never stale.
    bool given() const { return !m_out.isCanceled() && !(m_stale && m_stale()); }

    void runBlock(int block)
    {
        // A skipped block still reaches the countdown below; returning early here would leave the
        // future unfinished.
        if (!m_failed && given()) {
            const int first = block * MaxPointsPerTask;
            const int end = std::min(first + MaxPointsPerTask, m_points.size());
            try {
                // Each task writes only the element of its own block, so the sums need no lock.
                QVector<QPointF> &sum = m_sums[std::size_t(block)];
                for (int i = first; i < end && given(); ++i)
                    WeightedAveragingReducer()(sum, m_curveAt(m_points[i]));
            } catch (const Zan::Exception &e) {
                // Several blocks can fail at once; the lock lets the first error stay. m_curveAt
                // must throw nothing but Zan::Exception, since another type would bypass the
                // countdown.
                std::lock_guard<std::mutex> lock(m_errorMutex);
                if (!m_error)
                    m_error.reset(e.clone());
                m_failed = true;
            }
            // The atomic addition yields the new total: 40 points advance it by 16, 16 and 8.
            m_out.setProgressValue(m_done += end - first);
        }
        // The atomic decrement shows zero to exactly one task, so finish() runs once.
        if (--m_left == 0)
            finish();
    }

    // Every task has ended: nothing writes the sums or the error any more.
    void finish()
    {
        // An error is tested first, so it is reported even when the request has meanwhile gone
        // stale.
        if (m_error) {
            m_out.reportException(*m_error);
        } else if (!given()) {
            m_out.reportCanceled();
        } else {
            QVector<QPointF> total;
            // Floating-point sums depend on the order of addition, hence block order and not the
            // order in which tasks ended.
            for (const QVector<QPointF> &sum : m_sums)
                for (int j = 0; j < sum.size(); ++j) {
                    // The first non-empty sum sets the length, with y at zero; the indexing relies
                    // on all curves having the same number of points. Only y is added up, x is
                    // taken over.
                    if (total.isEmpty())
                        total.resize(sum.size());
                    total[j] = QPointF(sum[j].x(), total[j].y() + sum[j].y());
                }
            m_out.reportResult(total);
        }
        m_out.reportFinished();
    }

    QFutureInterface<QVector<QPointF>> m_out;
    const WeightedPoints m_points;
    const PointCurve m_curveAt;
    const StaleCheck m_stale;
    const int m_blocks;
    std::vector<QVector<QPointF>> m_sums;
    std::atomic<int> m_left;
    std::atomic<int> m_done{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_errorMutex;
    std::unique_ptr<Zan::Exception> m_error;
};

// Element i of midbandsHz belongs to element i of systems. The function shares ownership of the
// caches, so they outlive the caller while blocks run.
PointCurve bandCurveAt(std::shared_ptr<const BandCaches> caches)
{
    return [caches = std::move(caches)](const QPair<QVector3D, double> &weighted) {
        return guarded([&] {
            const Zan::Point p = widened(weighted.first);
            QVector<QPointF> curve;
            curve.reserve(caches->midbandsHz.size());
            for (int i = 0; i < caches->midbandsHz.size(); ++i)
                curve.append(QPointF(caches->midbandsHz[i], caches->systems[static_cast<std::size_t>(i)].dBAtCachedBand(p)));
            return WeightedCurve(curve, weighted.second);
        });
    };
}

} // namespace

QFuture<QVector<QPointF>> averageOverPoints(const WeightedPoints &points, PointCurve curveAt, StaleCheck stale)
{
    QFutureInterface<QVector<QPointF>> out;
    BlockAverage::start(out, points, std::move(curveAt), std::move(stale));
    return out.future();
}

QVector<QPointF> responseForBands(const Zan::AudioSystem &system, const Zan::Point &point, Zan::Din::BandType type)
{
    QVector<QPointF> curve;
    for (const SweepBand &band : bandSweep(type))
        curve.append(QPointF(band.midbandHz, system.dBAtFreqBand(makeOmgVector(band.frequenciesHz), point)));
    return curve;
}

QVector<QPointF> responseAtFrequencies(const Zan::AudioSystem &system, const Zan::Point &point,
                                       const QVector<double> &frequenciesHz)
{
    const std::vector<double> levels = system.dBVectorAt(makeOmgVector(frequenciesHz), point);
    QVector<QPointF> curve;
    curve.reserve(static_cast<int>(levels.size()));
    // Stops at the shorter of the two lists, so neither index can run past its end.
    for (std::size_t j = 0; j < levels.size() && j < static_cast<std::size_t>(frequenciesHz.size()); ++j)
        curve.append(QPointF(frequenciesHz[static_cast<int>(j)], levels[j]));
    return curve;
}

QFuture<QVector<QPointF>> runResponseForBands(Zan::AudioSystem system, const QVector3D &point, Zan::Din::BandType type)
{
    return QtConcurrent::run([system = std::move(system), point, type] {
        return guarded([&] { return responseForBands(system, widened(point), type); });
    });
}

QFuture<QVector<QPointF>> runResponseAtFrequencies(Zan::AudioSystem system, const QVector3D &point,
                                                   QVector<double> frequenciesHz)
{
    return QtConcurrent::run([system = std::move(system), p = widened(point), frequenciesHz = std::move(frequenciesHz)] {
        return guarded([&] { return responseAtFrequencies(system, p, frequenciesHz); });
    });
}

QFuture<QVector<QPointF>> mapAveragedResponseForBands(std::shared_ptr<const BandCaches> caches, const WeightedPoints &points,
                                                      StaleCheck stale)
{
    return averageOverPoints(points, bandCurveAt(std::move(caches)), std::move(stale));
}

QFuture<QVector<QPointF>> averagedResponseForBands(Zan::AudioSystem system, Zan::Din::BandType type,
                                                   const WeightedPoints &points, StaleCheck stale)
{
    QFutureInterface<QVector<QPointF>> out;
    // Reported before queuing, so the caller gets a future that already counts as running while
    // the task waits for a thread.
    out.reportStarted();
    const QFuture<QVector<QPointF>> future = out.future();
    QThreadPool::globalInstance()->start(
        [out, system = std::move(system), type, points, stale = std::move(stale)]() mutable {
            // The request may have been overtaken while it waited in the queue; this spares the
            // cache build.
            if (out.isCanceled() || (stale && stale())) {
                out.reportCanceled();
                out.reportFinished();
                return;
            }
            // A drag overtakes many requests while their caches are built: they stop between bands.
            const auto overtaken = [&] { return out.isCanceled() || (stale && stale()); };
            std::shared_ptr<const BandCaches> caches;
            try {
                caches = std::make_shared<const BandCaches>(buildBandCaches(system, type, overtaken));
            } catch (const Zan::Exception &e) {
                out.reportException(e);
                out.reportFinished();
                return;
            }
            // The build may have been cut short by the same check, so its caches must not be used
            // once the request is overtaken.
            if (overtaken()) {
                out.reportCanceled();
                out.reportFinished();
                return;
            }
            // stale is moved only here, after the last call of overtaken, which refers to it.
            BlockAverage::start(out, points, bandCurveAt(std::move(caches)), std::move(stale));
        },
        AveragedCurveTaskPriority);
    return future;
}

QFuture<QVector<QPointF>> mapAveragedResponseAtFrequencies(Zan::AudioSystem system, QVector<double> frequenciesHz,
                                                           const WeightedPoints &points, StaleCheck stale)
{
    // Copies of the curve function share this one system instead of duplicating it.
    auto shared = std::make_shared<const Zan::AudioSystem>(std::move(system));
    return averageOverPoints(points, [shared, frequenciesHz = std::move(frequenciesHz)](const QPair<QVector3D, double> &weighted) {
        return guarded([&] {
            return WeightedCurve(responseAtFrequencies(*shared, widened(weighted.first), frequenciesHz), weighted.second);
        });
    }, std::move(stale));
}

} // namespace Qel
