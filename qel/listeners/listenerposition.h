#pragma once

#include "qel/listeners/listenerobject.h"

#include <QFutureWatcher>
#include <QLineF>
#include <QPointF>
#include <QVector>

#include <optional>

class QTimer;

namespace Qel {

// A single listener position with a direction; it keeps its broadband level from the simulation as
// CalcField::SplTotal, recomputed a short delay after the acoustic system was rebuilt or it moved.
class ListenerPosition : public ListenerObject
{
    Q_OBJECT

public:
    ListenerPosition(ListenerObjectsModel *model, const QSqlRecord &record);
    ~ListenerPosition() override;

    // The delay between a trigger and the computation (10 ms); tests may change it for positions made
    // afterwards.
    static int levelDelayMs();
    static void setLevelDelayMs(int ms);

    double dirPhi_deg() const;
    QLineF aimLine(double length) const;
    void setIconColour(const QColor &fill);
    // Follows the model's level source: its rebuild news trigger a new level. Called again when the
    // model's source changes.
    void connectLevelSource();

    WeightedSamples weightedPositionSamples(double resolution) const override;
    QVector<QSqlRecord> geometryRecords() const override;
    QRectF boundingRect() const override;
    QIcon icon() const override;

public slots:
    void triggerSplUpdate();
    void actuallyUpdateSpl();
    void onSplWatcherFinished();

protected:
    // Operations of the persistent-object base.
    QVariant getCalculated(const QString &name) const override;
    void prepareSetting(const QString &key, const QVariant &value) override;
    void finishSetting(const QString &key, const QVariant &value) override;

private:
    void dropLevel();
    // Made at the first computation: each watcher asks the system for its processor count, and a
    // scenario of 20,000 positions made that many at its opening.
    QFutureWatcher<QVector<QPointF>> *levelWatcher();

    QIcon m_icon;
    QTimer *m_levelTimer;
    QFutureWatcher<QVector<QPointF>> *m_levelWatcher = nullptr;
    std::optional<double> m_level;
    QMetaObject::Connection m_sourceConnection;
};

} // namespace Qel
