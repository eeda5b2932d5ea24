#pragma once

#include "qel/speakers/projection.h"

#include <QLineF>
#include <QMetaObject>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QVector>

namespace Qel {
class ListenerAreaObject;
class ListenerObjectsModel;
class LoudspeakerSystemObject;
} // namespace Qel

// The listener areas one loudspeaker system sees, nearest first: its 5000 m plan aim line crosses an
// edge of the area's outline. Counts the areas of the scenario it does not see. Without a system
// nothing is shown and nothing counted.
class AudienceInSightOfSpeakerModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    AudienceInSightOfSpeakerModel(Qel::ListenerObjectsModel *model, QObject *parent = nullptr);
    ~AudienceInSightOfSpeakerModel() override;

    void setSpeakerObject(Qel::LoudspeakerSystemObject *system);
    bool hasSpeaker() const;

    // In proxy order.
    QVector<Qel::ListenerAreaObject *> areas() const;
    // The null line without a system.
    QLineF lineOfSight() const;
    // The vertical plane through the aim: x along the unit aim vector, y up; without a system the
    // x–z plane.
    Qel::Projection projection() const;
    int nAreasOutOfSight() const { return m_nAreasOutOfSight; }

    // True when the line crosses an edge of the area's outline; never for fewer than two points.
    static bool isInSight(const QLineF &lineOfSight, const Qel::ListenerAreaObject *area);

signals:
    void nAreasOutOfSightChanged();

public slots:
    void updateNAreasOutOfSight();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void onSpeakerChanged(const QString &key);
    Qel::LoudspeakerSystemObject *liveSpeaker() const;

    Qel::ListenerObjectsModel *m_listenerModel;
    QPointer<Qel::LoudspeakerSystemObject> m_speaker;
    QMetaObject::Connection m_speakerConnection;
    int m_nAreasOutOfSight = 0;
};
