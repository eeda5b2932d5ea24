#pragma once

#include "qel/listeners/rectshape.h"
#include "qel/listeners/shapedlistenerarea.h"

namespace Qel {

// A rectangular listener area: its sizes in vertex row 0, the record "rect".
class ListenerAreaRect : public ShapedListenerArea<RectShape>
{
    Q_OBJECT

public:
    // The sizes and calculated values its editor binds, with their units.
    static FieldTable sizeFields();

    ListenerAreaRect(ListenerObjectsModel *model, const QSqlRecord &record);

    void saveVertex();
    RectShape shape() const override;

    QVector<QSqlRecord> geometryRecords() const override;
    QPolygonF xyPolygon() const override;
    bool hasStraightEdges() const override;
    QSet<QString> setHandlePosInternal(int index, const QPointF &point) override;

protected:
    // Operations of the persistent-object base.
    void save() override;
    QSqlRecord selectRecord(const QString &prefix) const override;
    std::pair<QSet<QString>, QVariant> cleanAndSetCalculated(const QString &name, const QVariant &value) override;

private:
    // Writes position, length and width, in this order.
    QSet<QString> apply(const RectShape &next);

};

} // namespace Qel
