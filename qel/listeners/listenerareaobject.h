#pragma once

#include "qel/listeners/areaplacement.h"
#include "qel/listeners/listenericons.h"
#include "qel/listeners/listenerobject.h"

#include <QPainterPath>
#include <QPair>
#include <QPolygonF>
#include <QSet>
#include <QVector>

#include <functional>

namespace Qel {

// The base of the five kinds of listener area: vertex rows in "listener_object_geometry", outline,
// heights, handles and samples, each kind computing them through its value type.
class ListenerAreaObject : public ListenerObject
{
    Q_OBJECT

public:
    // The stored fields of a vertex row; GeometryColumns are those its records hold.
    static constexpr char VertexTableName[] = "listener_object_geometry";
    static FieldTable vertexFields();
    static const QStringList GeometryColumns;

    ListenerAreaObject(ListenerObjectsModel *model, const QSqlRecord &record);

    // One point per vertex record: its pos_x, pos_y, pos_z as floats, 0 where the record lacks one.
    QVector<QVector3D> rawVertices() const;
    // False for the name, the colour and ListenerField::IsComputed.
    static bool affectsGeometry(const QString &key);
    // False when a vertex row is missing.
    bool validate() const;
    // Moves the handle and reports every key that changed.
    void setHandlePos(int index, const QPointF &point);
    // The place of this area among the model's areas sorted stably by pos_z.
    int zIndex() const;

    WeightedSamples weightedPositionSamples(double resolution) const override;
    QRectF boundingRect() const override;
    // False when the stored sizes give no samples (a closed sector, sizes beyond the bounds).
    bool hasSamples() const override;

    virtual QPolygonF xyPolygon() const;
    // xyPolygon() as last made, kept until any value or vertex row of the area changes: the geometry
    // searches cut every area's outline at each step.
    const QPolygonF &outline() const;
    virtual double zAtPoint(const QPointF &point) const = 0;
    // zAtPoint over the geometry as it stands now, made once for many points; callable on any thread.
    virtual std::function<double(const QPointF &)> heightField() const = 0;
    virtual QPointF centrePoint() const = 0;
    virtual bool hasStraightEdges() const = 0;
    virtual double area() const = 0;
    virtual QVector<QPointF> handles() const = 0;
    virtual QPainterPath xyPainterPath() const;
    // The base body is the rotation handle.
    virtual QSet<QString> setHandlePosInternal(int index, const QPointF &point);
    virtual QVector<QVector3D> positionSamples(double resolution) const = 0;

protected:
    // Operations of the persistent-object base.
    void removeFromDb() override;

    AreaPlacement placement() const;
    // A size stored in the kind's vertex records, read under its key: TrapeziumField::BackWidth is column
    // pos_y of record "geom2". Invalid when the record lacks the column.
    QVariant vertexValue(FieldName key) const;
    double number(const QString &key) const;
    // Writes the values through setInternal in the given order; the union of the changed keys.
    QSet<QString> writeAll(const QVector<QPair<QString, double>> &values);
    // The columns of vertex row vertexNo; an empty record (logged) when it is missing or the select fails.
    QSqlRecord selectVertexRow(const QStringList &columns, int vertexNo) const;
    // Writes the record's fields into vertex row vertexNo. Throws Zan::DbTransactionFailed.
    void updateVertexRow(const QSqlRecord &record, int vertexNo);
    // Normal pixmap in the listener border, active one in the active border, filled with the colour.
    static QIcon paintedIcon(ListenerPixmapPainter paint, const QColor &fill);

private:
    mutable QPolygonF m_outline;
    mutable bool m_outlineKept = false;
};

} // namespace Qel
