#include "qel/simulation/beamresponsetasks.h"

#include "qel/beam/beamsteeringarray.h"
#include "qel/simulation/makeomgvector.h"
#include "qel/simulation/taskguard_p.h"
#include "qel/simulation/widenedpoint.h"

#include "zan/acoustics/cachedaudiosystem.h"

#include <QtConcurrent>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Qel {

namespace {

// The steered array's level over the band relative to the reference. The speaker inputs' chain responses
// do not depend on the point: the first point to come computes them for the band (on the pool, not on the
// caller), every point then reads them. A failed build fails each point, as an uncached level would.
class RelativeBandLevel
{
public:
    RelativeBandLevel(std::unique_ptr<const BeamsteeringArray> steered, std::vector<double> omegas, double refLevel)
        : m_steered(std::move(steered))
        , m_omegas(std::move(omegas))
        , m_refLevel(refLevel)
    {
    }

    double at(const QVector3D &p)
    {
        return guarded([&] {
            std::call_once(m_built, [this] { m_cached.emplace(m_steered->audioSystem(), m_omegas); });
            const Zan::AudioSystem &system = m_cached->system();
            return Zan::AudioSystem::levelDb(system.integrateOverOmgs(m_omegas, m_cached->normFieldAtCached(widened(p))))
                   - m_refLevel;
        });
    }

private:
    const std::unique_ptr<const BeamsteeringArray> m_steered;
    const std::vector<double> m_omegas;
    const double m_refLevel;
    std::once_flag m_built;
    std::optional<Zan::CachedAudioSystem> m_cached;
};

} // namespace

QFuture<double> computeBSAResponseForBand(const BeamsteeringArray *array, QVector<QVector3D> points,
                                          const QVector<double> &frequencies)
{
    Q_ASSERT(array);
    if (!array)
        return {};
    std::vector<double> omegas = makeOmgVector(frequencies);
    const double refLevel = guarded([&] {
        const std::unique_ptr<BeamsteeringArray> unsteered = array->clone();
        unsteered->replaceFilters(Mom::toCfsConstVector(unsteered->baseStacks()));
        return unsteered->dBResponseAtFreqBand(omegas, unsteered->fromCentreBSA(Zan::Point{1.0, 0.0, 0.0}));
    });
    const auto level = std::make_shared<RelativeBandLevel>(array->clone(), std::move(omegas), refLevel);
    const std::function<double(const QVector3D &)> relativeLevelAt = [level](const QVector3D &p) {
        return level->at(p);
    };
    return QtConcurrent::mapped(std::move(points), relativeLevelAt);
}

} // namespace Qel
