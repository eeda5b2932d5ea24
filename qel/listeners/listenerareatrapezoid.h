#pragma once

#include "qel/listeners/shapedlistenerarea.h"
#include "qel/listeners/trapeziumshape.h"

namespace Qel {

// What both trapezium kinds share: length, front width and rise in vertex row 0 (record "geom"), the
// back width in row 1 (record "geom2", its pos_y only). The kinds differ in their form and icon.
class ListenerAreaTrapezoid : public ShapedListenerArea<TrapeziumShape>
{
    Q_OBJECT

public:
    // The sizes and calculated values its editor binds, with their units.
    static FieldTable sizeFields();

    void saveVertices();
    TrapeziumShape shape() const override;

    QVector<QSqlRecord> geometryRecords() const override;
    QPolygonF xyPolygon() const override;
    bool hasStraightEdges() const override;
    QSet<QString> setHandlePosInternal(int index, const QPointF &point) override;

protected:
    // Operations of the persistent-object base.
    void save() override;
    QSqlRecord selectRecord(const QString &prefix) const override;
    std::pair<QSet<QString>, QVariant> cleanAndSetCalculated(const QString &name, const QVariant &value) override;

    ListenerAreaTrapezoid(ListenerObjectsModel *model, const QSqlRecord &record, TrapeziumShape::Form form,
                          ListenerPixmapPainter paint);

private:
    TrapeziumShape::Form m_form;
};

} // namespace Qel
