#include "qel/simulation/modelcurvetasks.h"

#include "qel/logging.h"
#include "qel/simulation/gridomegas.h"
#include "qel/simulation/taskguard_p.h"

#include "zan/acoustics/cachedaudiosystem.h"

#include <QtConcurrent>

#include <cmath>
#include <functional>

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

// Runs one reduction at a time (sequential reduce), so the sum needs no lock; it never throws, since a
// reduction may run where the thread pool cannot take an exception.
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
    // One task that maps the samples over the pool and waits for them (taking part in the work), so the
    // curves are formed after the last sum, where an error can still reach the future.
    return QtConcurrent::run([samples, system = std::move(system), sampling, config = std::move(config)] {
        return guarded([&] {
            if (samples.isEmpty())
                return Kep::AutoEqCurves();
            const Zan::CachedAudioSystem cached(system, gridOmegas(sampling));
            const std::function<SampleLevels(const QPair<Zan::Point, double> &)> levelsAt =
                [&cached](const QPair<Zan::Point, double> &sample) {
                    return guarded([&] {
                        try {
                            return SampleLevels{cached.dBVectorCachedBand(sample.first), sample.second, true};
                        } catch (const Zan::AudioSystemInconsistency &e) {
                            logFailure("threadedComputeModelCurveFromSamples failed:", e);
                            return SampleLevels{{}, sample.second, false};
                        }
                    });
                };
            LevelSum sum = QtConcurrent::blockingMappedReduced<LevelSum>(samples, levelsAt, LevelSumReducer(),
                                                                         QtConcurrent::UnorderedReduce
                                                                             | QtConcurrent::SequentialReduce);
            if (sum.failed > 0) {
                // Left-out samples would otherwise shrink every level by their share of the weight.
                if (sum.evaluated == 0 || sum.evaluatedWeight == 0.0)
                    throw SimulationError(QStringLiteral("None of the %1 samples could be evaluated").arg(samples.size()));
                const double scale = sum.allWeight / sum.evaluatedWeight;
                for (double &level : sum.weightedDb)
                    level *= scale;
            }
            if (sum.weightedDb.empty())
                sum.weightedDb.assign(sampling.nSamples(), 0.0);
            return curvesFromPressures(levelsToPressures(sum.weightedDb), sampling, config);
        });
    });
}

} // namespace Qel
