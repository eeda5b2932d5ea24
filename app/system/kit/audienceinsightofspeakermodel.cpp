/*
 * Filters listener areas by whether the plan aim line of one loudspeaker system crosses them, and
 * counts those it misses. setSpeakerObject picks the system; later changes to its geometry, height
 * excepted, run filter, order and count again through onSpeakerChanged. The count does not come
 * from the proxy's rows: it walks the source's areas with the same isInSight test that
 * filterAcceptsRow uses, so both follow one rule. Line, filter, order and count all ask
 * liveSpeaker, so a system that is no longer alive acts like none.
 */
#include "app/system/kit/audienceinsightofspeakermodel.h"

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/scenario/fieldkeys.h"
#include "qel/scenario/loudspeakersystemobject.h"
#include "zan/common/vector3d.h"

#include <QPolygonF>
#include <QVector3D>

namespace {

constexpr double LineOfSightLengthM = 5000.0;

} // namespace

AudienceInSightOfSpeakerModel::AudienceInSightOfSpeakerModel(Qel::ListenerObjectsModel *model, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_listenerModel(model)
{
    Q_ASSERT(model);
    setSourceModel(model);
    connect(model, &QAbstractItemModel::modelReset, this, &AudienceInSightOfSpeakerModel::updateNAreasOutOfSight);
    connect(model, &QAbstractItemModel::rowsInserted, this, &AudienceInSightOfSpeakerModel::updateNAreasOutOfSight);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &AudienceInSightOfSpeakerModel::updateNAreasOutOfSight);
    // An edited outline can move an area in or out of sight without a row being added or removed,
    // so the row signals alone would leave the count stale.
    connect(model, &Qel::AbstractPersistentObjectsModel::objectChanged, this,
            &AudienceInSightOfSpeakerModel::updateNAreasOutOfSight);
}

AudienceInSightOfSpeakerModel::~AudienceInSightOfSpeakerModel() = default;

Qel::LoudspeakerSystemObject *AudienceInSightOfSpeakerModel::liveSpeaker() const
{
    // The QPointer turns null only on destruction; isAlive can also refuse a system that the
    // pointer still holds.
    return Qel::ApoHelper::isAlive(m_speaker.data()) ? m_speaker.data() : nullptr;
}

bool AudienceInSightOfSpeakerModel::hasSpeaker() const
{
    return liveSpeaker() != nullptr;
}

void AudienceInSightOfSpeakerModel::setSpeakerObject(Qel::LoudspeakerSystemObject *system)
{
    // With a null argument the first test also holds while m_speaker still points to a system that
    // is no longer alive. The second test lets that case through, so that the old pointer and its
    // connection are dropped.
    if (system == liveSpeaker() && (system || !m_speaker))
        return;
    // This connection belongs to the former system, whose changes would otherwise go on refreshing
    // the model.
    disconnect(m_speakerConnection);
    m_speaker = system;
    invalidateFilter();
    updateNAreasOutOfSight();
    sort(0, Qt::AscendingOrder);
    if (system)
        m_speakerConnection = connect(system, &Qel::AbstractPersistentObject::somethingChanged, this,
                                      &AudienceInSightOfSpeakerModel::onSpeakerChanged);
}

void AudienceInSightOfSpeakerModel::onSpeakerChanged(const QString &key)
{
    // A height change leaves the plan line of sight as it is; the order by distance is then kept.
    if (!Qel::LoudspeakerSystemObject::affectsGeometry(key) || key == Qel::LsField::PosZ)
        return;
    invalidate();
    updateNAreasOutOfSight();
}

QVector<Qel::ListenerAreaObject *> AudienceInSightOfSpeakerModel::areas() const
{
    QVector<Qel::ListenerAreaObject *> result;
    result.reserve(rowCount());
    // The cast relies on filterAcceptsRow, which admits nothing but listener areas.
    for (int row = 0; row < rowCount(); ++row)
        result.append(qobject_cast<Qel::ListenerAreaObject *>(
            Qel::persistentObjectFromVariant(index(row, 0).data(Qel::AbstractPersistentObjectsModel::ObjectRole))));
    return result;
}

QLineF AudienceInSightOfSpeakerModel::lineOfSight() const
{
    const Qel::LoudspeakerSystemObject *system = liveSpeaker();
    return system ? system->aimLine(LineOfSightLengthM) : QLineF();
}

Qel::Projection AudienceInSightOfSpeakerModel::projection() const
{
    const Qel::LoudspeakerSystemObject *system = liveSpeaker();
    if (!system)
        return Qel::Projection(QVector3D(1, 0, 0), QVector3D(0, 0, 1));
    // At length 1 the difference of the end points is the unit aim vector itself: an aim along +y
    // gives (0, 1, 0).
    const QLineF aim = system->aimLine(1.0);
    const QPointF unit = aim.p2() - aim.p1();
    return Qel::Projection(QVector3D(float(unit.x()), float(unit.y()), 0.0f), QVector3D(0, 0, 1));
}

bool AudienceInSightOfSpeakerModel::isInSight(const QLineF &lineOfSight, const Qel::ListenerAreaObject *area)
{
    if (!area)
        return false;
    // Every edge on its own: a line touching a corner crosses the two edges that meet there.
    const QPolygonF outline = area->xyPolygon();
    // Edge k joins points k-1 and k, so five points whose last repeats the first give four edges.
    // Only a bounded intersection counts: an edge met by the extension of the aim line, such as
    // one behind the loudspeaker, does not.
    for (int k = 1; k < outline.size(); ++k)
        if (QLineF(outline[k - 1], outline[k]).intersects(lineOfSight, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

void AudienceInSightOfSpeakerModel::updateNAreasOutOfSight()
{
    int n = 0;
    if (hasSpeaker()) {
        const QLineF line = lineOfSight();
        for (const Qel::ListenerAreaObject *area : m_listenerModel->listenerAreas())
            if (!isInSight(line, area))
                ++n;
    }
    if (n == m_nAreasOutOfSight)
        return;
    m_nAreasOutOfSight = n;
    emit nAreasOutOfSightChanged();
}

bool AudienceInSightOfSpeakerModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    Q_UNUSED(sourceParent)
    if (!hasSpeaker())
        return false;
    // Listener objects of other kinds cast to null and are filtered out.
    const auto *area = qobject_cast<const Qel::ListenerAreaObject *>(m_listenerModel->object(sourceRow));
    return area && isInSight(lineOfSight(), area);
}

bool AudienceInSightOfSpeakerModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const Qel::LoudspeakerSystemObject *system = liveSpeaker();
    const auto *a = left.data(Qel::ListenerObjectsModel::ListenerObjectRole).value<Qel::ListenerObject *>();
    const auto *b = right.data(Qel::ListenerObjectsModel::ListenerObjectRole).value<Qel::ListenerObject *>();
    if (!system || !a || !b)
        return false;
    const QVector3D s = Zan::toVector3D(system->pos());
    // Squared distances sort like distances and save the root: with a 3 m and b 4 m away, 16 > 9
    // puts a first. Heights count here, unlike in the line of sight.
    return (b->pos() - s).lengthSquared() > (a->pos() - s).lengthSquared();
}
