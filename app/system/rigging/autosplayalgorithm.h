#pragma once

#include <QObject>
#include <QPointF>
#include <QVector>

class QLineF;

namespace Qel {
class ListenerAreaObject;
class ListenerObjectsModel;
class LoudspeakerSystemObject;
class RiggableDeviceObject;
class ScenarioDbManager;
} // namespace Qel

// Splays a line array so that its full-range components share the audience the aim line crosses in
// equal parts, seen in the vertical plane of the aim; and takes the splay back to zero.
class AutoSplayAlgorithm : public QObject
{
    Q_OBJECT

public:
    // A point of the aim plane: plan distance from the system and height above it, in metres.
    using PlanePoint = QPointF;

    AutoSplayAlgorithm(Qel::ScenarioDbManager *manager, QObject *parent = nullptr);
    ~AutoSplayAlgorithm() override;

    bool canRunForSpeaker(const Qel::LoudspeakerSystemObject *system) const;
    QVector<Qel::ListenerAreaObject *> findAreasCrossedByLine(const QLineF &line) const;
    // Writes nothing when the aim line crosses none of the areas.
    void run(Qel::LoudspeakerSystemObject *system, const QVector<Qel::ListenerAreaObject *> &areas) const;
    void reset(Qel::RiggableDeviceObject *device) const;

    // Where the aim line enters and leaves the areas (null ones and those it misses give nothing).
    static QVector<PlanePoint> crossingPoints(const Qel::LoudspeakerSystemObject *system,
                                              const QVector<Qel::ListenerAreaObject *> &areas);
    // The stretch from the first to the last of the points by depression angle, cut into n equal
    // parts (nothing without points), last part first when reversed.
    static QVector<QLineF> splayTargets(QVector<PlanePoint> points, int n, bool reversed);
    // Of `to` seen from `from`, positive below the horizontal, in (−180, 180].
    static double depressionAngleDeg(const PlanePoint &from, const PlanePoint &to);

signals:
    void availabilityMayHaveChanged();

public slots:
    void onListenerObjectChanged(int row, const QString &member);

private:
    Qel::ListenerObjectsModel *m_listenerObjectsModel;
};
