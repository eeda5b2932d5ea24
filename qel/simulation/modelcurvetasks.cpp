#include "qel/simulation/modelcurvetasks.h"

#include "qel/logging.h"
#include "qel/simulation/gridomegas.h"
#include "qel/simulation/taskguard_p.h"

#include "zan/acoustics/cachedaudiosystem.h"
#include "zan/futures/futurehelpers.h"

#include <QMutex>
#include <QtConcurrent>

#include <atomic>
#include <cmath>
#include <memory>

namespace Qel {

namespace {

constexpr double NepersPerDb = 0.1151292546497023; // ln 10 / 20
constexpr double ReferencePressurePa = 2e-5;

// One sample's levels; a sample the system could not evaluate carries none.
struct SampleLevels
{
    std::vector<double> levelsDb;
    double weight = 0.0;
    bool evaluated = false;
};

struct LevelSum
{
    std::vector<double> weightedDb;
    double allWeight = 0.0;
    double evaluatedWeight = 0.0;
    int evaluated = 0;
    int failed = 0;
};

// Adds one sample to the sum; the caller holds the sum's lock. It never throws, since it runs where the
// thread pool cannot take an exception.
struct LevelSumReducer
{
    void operator()(LevelSum &sum, const SampleLevels &sample) const
    {
        sum.allWeight += sample.weight;
        if (!sample.evaluated) {
            ++sum.failed;
            return;
        }
        ++sum.evaluated;
        sum.evaluatedWeight += sample.weight;
        if (sum.weightedDb.empty())
            sum.weightedDb.assign(sample.levelsDb.size(), 0.0);
        for (std::size_t i = 0; i < sum.weightedDb.size() && i < sample.levelsDb.size(); ++i)
            sum.weightedDb[i] += sample.levelsDb[i] * sample.weight;
    }
};

void logFailure(const char *what, const std::exception &e)
{
    qCCritical(lcSimulation).noquote() << what << QString::fromUtf8(e.what());
}

Kep::AutoEqCurves curvesOfSum(LevelSum sum, int nSamples, const Zan::SamplingMetaData &sampling,
                              const Zan::AutoEqConfig &config)
{
    if (sum.failed > 0) {
        // Left-out samples would otherwise shrink every level by their share of the weight.
        if (sum.evaluated == 0 || sum.evaluatedWeight == 0.0)
            throw SimulationError(QStringLiteral("None of the %1 samples could be evaluated").arg(nSamples));
        const double scale = sum.allWeight / sum.evaluatedWeight;
        for (double &level : sum.weightedDb)
            level *= scale;
    }
    if (sum.weightedDb.empty())
        sum.weightedDb.assign(sampling.nSamples(), 0.0);
    return curvesFromPressures(levelsToPressures(sum.weightedDb), sampling, config);
}

// The weighted sum over samples, filled from the pool one sample at a time; the sample that completes
// it forms the curves. Nothing in it waits.
struct WeightedSum
{
    WeightedSum(const QVector<QPair<Zan::Point, double>> &s, const Zan::SamplingMetaData &grid, Zan::AutoEqConfig c)
        : samples(s), sampling(grid), config(std::move(c)), remaining(s.size())
    {
    }

    void add(const QPair<Zan::Point, double> &sample)
    {
        SampleLevels levels{{}, sample.second, false};
        try {
            levels = SampleLevels{cached->dBVectorCachedBand(sample.first), sample.second, true};
        } catch (const Zan::AudioSystemInconsistency &e) {
            logFailure("threadedComputeModelCurveFromSamples failed:", e);
        } catch (const std::exception &e) {
            QMutexLocker lock(&mutex);
            if (error.isEmpty())
                error = QString::fromUtf8(e.what());
        }
        {
            QMutexLocker lock(&mutex);
            LevelSumReducer()(levelSum, levels);
        }
        if (--remaining == 0)
            finish();
    }

    void finish()
    {
        // Every sample is in: no other thread touches the sum any more.
        if (!error.isEmpty()) {
            out->reportException(SimulationError(error));
            return;
        }
        try {
            out->complete(curvesOfSum(std::move(levelSum), samples.size(), sampling, config));
        } catch (const QException &e) {
            out->reportException(e);
        } catch (const std::exception &e) {
            out->reportException(SimulationError(QString::fromUtf8(e.what())));
        }
    }

    void fail(const std::exception &e)
    {
        const auto *known = dynamic_cast<const QException *>(&e);
        if (known)
            out->reportException(*known);
        else
            out->reportException(SimulationError(QString::fromUtf8(e.what())));
    }

    QVector<QPair<Zan::Point, double>> samples;
    const Zan::SamplingMetaData sampling;
    const Zan::AutoEqConfig config;
    std::unique_ptr<const Zan::CachedAudioSystem> cached;
    QMutex mutex;
    LevelSum levelSum;
    QString error;
    std::atomic<int> remaining;
    const QSharedPointer<AsyncFuture::Private::DeferredFuture<Kep::AutoEqCurves>> out =
        AsyncFuture::makeDeferredFuture<Kep::AutoEqCurves>();
};

} // namespace

std::vector<float> levelsToPressures(const std::vector<double> &levelsDb)
{
    std::vector<float> pressures(levelsDb.size());
    for (std::size_t i = 0; i < levelsDb.size(); ++i)
        pressures[i] = static_cast<float>(std::exp(levelsDb[i] * NepersPerDb) * ReferencePressurePa);
    return pressures;
}

Kep::AutoEqCurves curvesFromPressures(const std::vector<float> &pressures, const Zan::SamplingMetaData &sampling,
                                      const Zan::AutoEqConfig &config)
{
    const std::vector<double> model = config.computeModelCurve(pressures, sampling, sampling.sampleRate());
    const std::vector<double> source = Zan::normalized(pressures, sampling);
    Kep::AutoEqCurves curves;
    curves.modelCurve = QVector<double>(model.begin(), model.end());
    curves.srcCurve = QVector<double>(source.begin(), source.end());
    curves.samplingMetaData = sampling;
    return curves;
}

QFuture<Kep::AutoEqCurves> threadedComputeModelCurveFromPosition(Zan::Point point, Zan::AudioSystem system,
                                                                 Zan::SamplingMetaData sampling, Zan::AutoEqConfig config)
{
    return QtConcurrent::run([point, system = std::move(system), sampling, config = std::move(config)] {
        return guarded([&] {
            std::vector<double> levels;
            try {
                levels = system.dBVectorAt(gridOmegas(sampling), point);
            } catch (const Zan::AudioSystemInconsistency &e) {
                // Zero curves would read as a response to equalise; the subsystem keeps its curves instead.
                logFailure("threadedComputeModelCurveFromPosition failed:", e);
                throw SimulationError(QString::fromUtf8(e.what()));
            }
            return curvesFromPressures(levelsToPressures(levels), sampling, config);
        });
    });
}

QFuture<Kep::AutoEqCurves> threadedComputeModelCurveFromWeightedSamples(const QVector<QPair<Zan::Point, double>> &samples,
                                                                        Zan::AudioSystem system,
                                                                        Zan::SamplingMetaData sampling,
                                                                        Zan::AutoEqConfig config)
{
    if (samples.isEmpty())
        return AsyncFuture::makeReadyFuture(Kep::AutoEqCurves());
    // No pool task waits for work it queued on the same pool, which a pool without a free thread would
    // never do: one task builds the cached system and queues the samples; the last sample to be summed
    // forms the curves and completes the future.
    auto sum = std::make_shared<WeightedSum>(samples, sampling, std::move(config));
    QFuture<Kep::AutoEqCurves> result = sum->out->future();
    QtConcurrent::run([sum, system = std::move(system)] {
        try {
            sum->cached = std::make_unique<const Zan::CachedAudioSystem>(system, gridOmegas(sum->sampling));
        } catch (const std::exception &e) {
            sum->fail(e);
            return;
        }
        // The sum keeps the samples, and itself through the functor, while the map runs.
        QtConcurrent::map(sum->samples, [sum](const QPair<Zan::Point, double> &sample) { sum->add(sample); });
    });
    return result;
}

} // namespace Qel
