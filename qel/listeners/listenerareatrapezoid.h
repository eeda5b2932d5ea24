#pragma once

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenericons.h"
#include "qel/listeners/trapeziumshape.h"

#include <QMap>

namespace Qel {

// What both trapezium kinds share: length, front width and rise in vertex row 0 (record "geom"), the
// back width in row 1 (record "geom2", its pos_y only). The kinds differ in their form and icon.
class ListenerAreaTrapezoid : public ListenerAreaObject
{
    Q_OBJECT

public:
    enum TrapezColId { Length = 0, Width1 = 1, Height = 2, Width2 = 3 };

    QVariant getByTrapezColId(TrapezColId id) const;
    void setIconColour(const QColor &fill);
    void saveVertices();
    TrapeziumShape shape() const;

    QVector<QSqlRecord> geometryRecords() const override;
    QIcon icon() const override;
    QPolygonF xyPolygon() const override;
    double zAtPoint(const QPointF &point) const override;
    QPointF centrePoint() const override;
    bool hasStraightEdges() const override;
    double area() const override;
    QVector<QPointF> handles() const override;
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

    ListenerAreaTrapezoid(ListenerObjectsModel *model, const QSqlRecord &record, TrapeziumShape::Form form,
                          ListenerPixmapPainter paint);

private:
    TrapeziumShape::Form m_form;
    ListenerPixmapPainter m_paint;
    QMap<QString, QStringList> m_affected;
    QIcon m_icon;
};

} // namespace Qel
