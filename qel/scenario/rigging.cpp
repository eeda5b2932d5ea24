/*
 * Computes the statics of a rigged array from plain values, without touching any scenario object.
 * Weights and centres of gravity are accumulated from a component k down the chain, and the
 * resulting centre is then compared with the frame's pinpoints to choose one and to derive the
 * mount angle of the base. Points given in component coordinates pass through inSystem() first, so
 * that distances and angles are taken in one common system.
 */
#include "qel/scenario/rigging.h"

#include "qel/logging.h"
#include "zan/measurement/affinetransformation.h"

#include <QLineF>

namespace Qel::Kep {

namespace {

QVector3D toVector3D(const Zan::Point &p)
{
    return QVector3D(float(p.x), float(p.y), float(p.z));
}

QVector3D inSystem(const Zan::AffineTransformation &trafo, const Zan::Point &p)
{
    return toVector3D(trafo.inverseTransformPoint(p));
}

} // namespace

double weightFromComponent(const QVector<ComponentMass> &masses, int k)
{
    double sum = 0.0;
    // A negative k counts as 0 and gives the whole weight; a k past the end gives 0. With weights
    // 10, 20 and 30, k = 1 gives 50.
    for (int i = std::max(k, 0); i < masses.size(); ++i)
        sum += masses[i].weightKg;
    return sum;
}

QVector3D gravityCentreFromComponent(const QVector<ComponentMass> &masses,
                                     const QVector<Zan::AffineTransformation> &trafos, int k)
{
    // trafos[i] belongs to masses[i]; surplus transforms are ignored.
    Q_ASSERT(trafos.size() >= masses.size());
    if (k < 0 || k >= masses.size())
        return {};
    QVector3D moment;
    // Weighted mean of the centres: 10 kg at x = 0 and 30 kg at x = 4 give a moment of 120, and
    // 120 / 40 puts the centre at x = 3.
    for (int i = k; i < masses.size(); ++i)
        moment += float(masses[i].weightKg) * inSystem(trafos[i], masses[i].gravityCentre);
    const double total = weightFromComponent(masses, k);
    if (total == 0.0) {
        qCWarning(lcScenario) << "Components from" << k << "weigh nothing: centre of gravity taken as (0, 0, 0)";
        return {};
    }
    return moment / float(total);
}

PinpointChoice choosePinpoint(const QVector3D &gravityCentre, const QVector<Zan::Point> &pinpoints,
                              const Zan::AffineTransformation &baseTrafo)
{
    PinpointChoice best;
    const QVector3D up(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < pinpoints.size(); ++i) {
        const float d = inSystem(baseTrafo, pinpoints[i]).distanceToLine(gravityCentre, up);
        // The index test lets the first pinpoint in, since no distance is below the initial 0. The
        // strict comparison keeps the earlier of two equal ones.
        if (best.index < 0 || d < best.distance)
            best = {i, d};
    }
    return best;
}

std::optional<QVector3D> pinpointCoordinate(const QVector<Zan::Point> &pinpoints, int index,
                                            const Zan::AffineTransformation &baseTrafo)
{
    if (index < 0 || index >= pinpoints.size()) {
        if (!pinpoints.isEmpty())
            qCWarning(lcScenario) << "Pinpoint" << index << "not among the" << pinpoints.size()
                                  << "pinpoints of the frame: none used";
        return std::nullopt;
    }
    return inSystem(baseTrafo, pinpoints[index]);
}

double riggingDeltaDeg(const QVector3D &gravityCentre, const std::optional<QVector3D> &pinpoint)
{
    if (!pinpoint)
        return 0.0;
    const QVector3D &g = gravityCentre, &p = *pinpoint;
    // z is passed as the line's horizontal axis and x as its vertical one, so a pinpoint straight
    // above gives 0. QLineF counts angles from 0 up to 360 with the vertical axis pointing down: a
    // pinpoint 1 above and 1 towards positive x gives 315, returned as -45.
    const double angle = QLineF(g.z(), g.x(), p.z(), p.x()).angle();
    return angle > 180.0 ? angle - 360.0 : angle;
}

double baseMountAngleDeg(double currentBaseAngleDeg, const QVector3D &gravityCentre,
                         const std::optional<QVector3D> &pinpoint)
{
    return currentBaseAngleDeg + riggingDeltaDeg(gravityCentre, pinpoint);
}

QVector3D defaultRelPosOfComponent(const QVector<Zan::Point> &selfPivots, int k, bool stackedUpwards)
{
    if (k < 0)
        return {};
    Q_ASSERT(k < selfPivots.size());
    QVector3D pos;
    // Sums pivots 1 to k, then adds half of pivot k; pivot 0 counts only for k = 0. With each
    // pivot at z = -0.3 and k = 2 this is about -0.6 - 0.15 = -0.75, or -0.6 + 0.15 = -0.45 when
    // stacked, where only the half step changes sign.
    for (int i = 0; i < k; ++i)
        pos += toVector3D(selfPivots[i + 1]);
    QVector3D half = 0.5f * toVector3D(selfPivots[k]);
    if (stackedUpwards)
        half.setZ(-half.z());
    return pos + half;
}

} // namespace Qel::Kep
