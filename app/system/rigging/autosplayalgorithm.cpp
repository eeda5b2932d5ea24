/*
 * Aims the full-range components of a line array at equal parts of the audience under its aim
 * line. The aim line is cut with the area outlines, and the crossings become points in a vertical
 * plane with the system at its origin. These are sorted by depression angle and the stretch
 * between the outermost two is divided into one target per full-range component. run() then walks
 * the components in order, keeping the tilt reached so far, and sets each joint to the remaining
 * difference. The object also watches the listener model and signals when the answer of
 * canRunForSpeaker() may have changed.
 */
#include "app/system/rigging/autosplayalgorithm.h"

#include "app/logging.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/areageometry.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakercomponentobject.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "qel/store/scenariodbmanager.h"

#include <QLineF>
#include <QPolygonF>
#include <QVector3D>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// The availability check and the run share this length, so both reach equally far.
constexpr double AimLineLengthM = 5000.0;

} // namespace

AutoSplayAlgorithm::AutoSplayAlgorithm(Qel::ScenarioDbManager *manager, QObject *parent)
    : QObject(parent)
    , m_listenerObjectsModel(manager->part<Qel::ListenerObjectsModel>())
{
    Q_ASSERT(m_listenerObjectsModel);
    // Rows coming or going are passed on for listener objects of every kind; changes to a single
    // object go through a slot that filters them first.
    connect(m_listenerObjectsModel, &QAbstractItemModel::rowsInserted, this, &AutoSplayAlgorithm::availabilityMayHaveChanged);
    connect(m_listenerObjectsModel, &QAbstractItemModel::rowsRemoved, this, &AutoSplayAlgorithm::availabilityMayHaveChanged);
    connect(m_listenerObjectsModel, &QAbstractItemModel::modelReset, this, &AutoSplayAlgorithm::availabilityMayHaveChanged);
    connect(m_listenerObjectsModel, &Qel::AbstractPersistentObjectsModel::objectChanged, this,
            &AutoSplayAlgorithm::onListenerObjectChanged);
}

AutoSplayAlgorithm::~AutoSplayAlgorithm() = default;

void AutoSplayAlgorithm::onListenerObjectChanged(int row, const QString &member)
{
    // These fields move, resize or turn an area's outline in plan, which decides whether the aim
    // line crosses it. Other fields, such as a name, cannot change that and cause no signal.
    static const QStringList PlanMembers{Qel::ListenerField::PosX, Qel::ListenerField::PosY, Qel::RectField::Length,
                                         Qel::RectField::Width, Qel::ListenerField::DirPhi};
    if (PlanMembers.contains(member) && qobject_cast<Qel::ListenerAreaObject *>(m_listenerObjectsModel->object(row)))
        emit availabilityMayHaveChanged();
}

bool AutoSplayAlgorithm::canRunForSpeaker(const Qel::LoudspeakerSystemObject *system) const
{
    return system && !findAreasCrossedByLine(system->aimLine(AimLineLengthM)).isEmpty();
}

QVector<Qel::ListenerAreaObject *> AutoSplayAlgorithm::findAreasCrossedByLine(const QLineF &line) const
{
    return Qel::Kep::findAreasCrossedByLine(line, m_listenerObjectsModel);
}

double AutoSplayAlgorithm::depressionAngleDeg(const PlanePoint &from, const PlanePoint &to)
{
    // Height grows upwards, hence the minus sign: from (0, 0) to (10, -10) gives atan2(10, 10),
    // which is 45 degrees below the horizontal.
    const double deg = qRadiansToDegrees(std::atan2(-(to.y() - from.y()), to.x() - from.x()));
    // A level point straight behind gives atan2(-0.0, negative), which is -180. Moving it to 180
    // keeps one value per direction, so sorting cannot put equal directions at opposite ends.
    return deg <= -180.0 ? deg + 360.0 : deg;
}

QVector<AutoSplayAlgorithm::PlanePoint> AutoSplayAlgorithm::crossingPoints(const Qel::LoudspeakerSystemObject *system,
                                                                           const QVector<Qel::ListenerAreaObject *> &areas)
{
    const QLineF aim = system->aimLine(AimLineLengthM);
    const QPointF origin = aim.p1();
    const double zM = system->pos().z;
    QVector<PlanePoint> points;
    for (const Qel::ListenerAreaObject *area : areas) {
        if (!area)
            continue;
        const QPolygonF outline = area->xyPolygon();
        QVector<QPointF> crossings;
        // Edges are pairs of successive points, so the outline has to repeat its first point for
        // the closing edge to count. Two crossings are enough: one where the line enters and one
        // where it leaves.
        for (int k = 1; k < outline.size() && crossings.size() < 2; ++k) {
            QPointF at;
            // A bounded intersection lies on both segments. As the aim line starts at the system,
            // areas behind it give no crossing.
            if (QLineF(outline[k - 1], outline[k]).intersects(aim, &at) == QLineF::BoundedIntersection)
                crossings.append(at);
        }
        // A line the area misses says nothing of the audience: it gives no point (rather than the
        // system's own position twice).
        if (crossings.isEmpty())
            continue;
        // One crossing: the system stands inside the outline, above (or below) the area's surface.
        if (crossings.size() == 1)
            crossings.append(origin);
        // With the system at height 8, a flat area at 1.5 and a single crossing 20 m away, the
        // points are (20, -6.5) and (0, -6.5): 18 degrees below the horizontal, and straight down.
        for (const QPointF &q : crossings)
            points.append({QLineF(origin, q).length(), area->zAtPoint(q) - zM});
    }
    return points;
}

QVector<QLineF> AutoSplayAlgorithm::splayTargets(QVector<PlanePoint> points, int n, bool reversed)
{
    QVector<QLineF> targets;
    if (points.isEmpty())
        return targets;
    const PlanePoint origin;
    std::sort(points.begin(), points.end(), [&origin](const PlanePoint &a, const PlanePoint &b) {
        return depressionAngleDeg(origin, a) < depressionAngleDeg(origin, b);
    });
    // Points between the outermost two have no influence; the targets lie on the straight line
    // joining the ends.
    const QPointF first = points.first(), span = points.last() - points.first();
    // For the points (30, -6) and (10, -6) and n = 4 the targets run from 30 to 25, 25 to 20, 20
    // to 15 and 15 to 10 m, shallowest first. With n = 0 the loop does not run, so nothing is
    // divided by zero.
    for (int k = 0; k < n; ++k)
        targets.append(QLineF(first + (double(k) / n) * span, first + (double(k + 1) / n) * span));
    if (reversed)
        std::reverse(targets.begin(), targets.end());
    return targets;
}

void AutoSplayAlgorithm::run(Qel::LoudspeakerSystemObject *system, const QVector<Qel::ListenerAreaObject *> &areas) const
{
    Q_ASSERT(system);
    QStringList names;
    for (const Qel::ListenerAreaObject *area : areas)
        if (area)
            names << area->get(Qel::CommonField::Name);
    qCDebug(lcApp) << "Running AutoSplay for" << names;

    const QVector<PlanePoint> points = crossingPoints(system, areas);
    if (points.isEmpty()) {
        // Without an audience in sight every target would be the system's own position.
        qCDebug(lcApp) << "AutoSplay: the aim line crosses none of the areas; nothing changed";
        return;
    }
    const QVector<Qel::LoudspeakerComponentObject *> components = system->components();
    const int nFullrange = int(std::count_if(components.begin(), components.end(),
                                             [](const Qel::LoudspeakerComponentObject *c) { return c->isFullrangeSpeaker(); }));
    const bool upwards = system->lineArrayDirection() == 1;
    const QVector<QLineF> targets = splayTargets(points, nFullrange, upwards);

    system->set(system->systemKey(Qel::LsField::IsManualPinpoint), false);

    int j = 0;
    double tiltDeg = 0.0;
    // There is one target per full-range component, so the limit on j keeps targets.at(j) in
    // range. Components after the last full-range one keep their angles.
    for (int i = 0; i < components.size() && j < nFullrange; ++i) {
        const bool fullrange = components.at(i)->isFullrangeSpeaker();
        const QVector3D v = upwards ? -system->defaultRelPosOfComponent(i) : system->defaultRelPosOfComponent(i);
        const PlanePoint c(std::hypot(double(v.x()), double(v.y())), double(v.z()));
        // The angle is taken from the component's own place in the array to the middle of its
        // target. Upward arrays turn the sign, as their position was turned above.
        const double a = (upwards ? -1.0 : 1.0) * depressionAngleDeg(c, targets.at(j).center());
        if (fullrange && j == 0 && !upwards) {
            // The joints above the first full-range component share its tilt; the top one takes the rest.
            for (int n = i; n >= 0; --n)
                tiltDeg += system->setComponentToClosestAngle(a - tiltDeg, n);
        } else if (fullrange || j > 0) {
            // The joint gets the difference to the tilt already reached, and the angle really set
            // is added. If 12 is wanted at a tilt of 9.5, the joint is asked for 2.5; if it
            // settles on 2, the next one starts from 11.5, so rounding does not pile up.
            tiltDeg += system->setComponentToClosestAngle(a - tiltDeg, i);
        } else if (upwards && i == 0) {
            // An upward array that begins with another kind of component keeps that mount angle,
            // and the tilt is counted from there.
            tiltDeg = components.at(0)->mountAngle();
        }
        if (fullrange)
            ++j;
    }
}

void AutoSplayAlgorithm::reset(Qel::RiggableDeviceObject *device) const
{
    Q_ASSERT(device);
    device->set(device->systemKey(Qel::LsField::IsManualPinpoint), false);
    // Each joint takes the angle nearest to zero that it can be set to, which need not be zero
    // itself.
    for (int i = 0; i < device->nComponents(); ++i)
        device->setComponentToClosestAngle(0.0, i);
}
