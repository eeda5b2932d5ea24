#pragma once

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/annularsectorshape.h"

#include <QMap>

namespace Qel {

// An annular sector of audience: inner radius, central angle and rise in vertex row 0 (record "geom"),
// the outer radius in row 1 (record "geom2", its pos_x only).
class ListenerAreaAnnularSector : public ListenerAreaObject
{
    Q_OBJECT

public:
    enum SectorColId { InnerRadius = 0, Theta = 1, Height = 2, OuterRadius = 3 };

    ListenerAreaAnnularSector(ListenerObjectsModel *model, const QSqlRecord &record);

    QVariant getBySectorColId(SectorColId id) const;
    void setIconColour(const QColor &fill);
    void saveVertices();
    AnnularSectorShape shape() const;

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
