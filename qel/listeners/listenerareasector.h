#pragma once

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/sectorshape.h"

#include <QMap>

namespace Qel {

// A circular sector of audience: radius, central angle and rise in vertex row 0 (record "geom").
class ListenerAreaSector : public ListenerAreaObject
{
    Q_OBJECT

public:
    enum SectorColId { Radius = 0, Theta = 1, Height = 2 };

    ListenerAreaSector(ListenerObjectsModel *model, const QSqlRecord &record);

    QVariant getBySectorColId(SectorColId id) const;
    QRectF circleRect() const;
    void setIconColour(const QColor &fill);
    void saveVertex();
    SectorShape shape() const;

    QVector<QSqlRecord> geometryRecords() const override;
    QIcon icon() const override;
    double zAtPoint(const QPointF &point) const override;
    QPointF centrePoint() const override;
    bool hasStraightEdges() const override;
    double area() const override;
    QVector<QPointF> handles() const override;
    QPainterPath xyPainterPath() const override;
    QSet<QString> setHandlePosInternal(int index, const QPointF &point) override;
    QVector<QVector3D> positionSamples(double resolution) const override;

protected:
    // Operations of the persistent-object base.
    void save() override;
    QSqlRecord selectRecord(const QString &prefix) const override;
    QStringList fieldsAffectedBy(const QString &key) const override;
    void clean(const QString &key, QVariant &value) override;
    void prepareSetting(const QString &key, const QVariant &value) override;
    QVariant getCalculated(const QString &name) const override;
    std::pair<QSet<QString>, QVariant> cleanAndSetCalculated(const QString &name, const QVariant &value) override;

private:
    QMap<QString, QStringList> m_affected;
    QIcon m_icon;
};

} // namespace Qel
