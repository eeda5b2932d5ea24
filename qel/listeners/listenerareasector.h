#pragma once

#include "qel/listeners/sectorshape.h"
#include "qel/listeners/shapedlistenerarea.h"

namespace Qel {

// A circular sector of audience: radius, central angle and rise in vertex row 0 (record "geom").
class ListenerAreaSector : public ShapedListenerArea<SectorShape>
{
    Q_OBJECT

public:
    // The sizes and calculated values its editor binds, with their units.
    static FieldTable sizeFields();

    ListenerAreaSector(ListenerObjectsModel *model, const QSqlRecord &record);

    QRectF circleRect() const;
    void saveVertex();
    SectorShape shape() const override;

    QVector<QSqlRecord> geometryRecords() const override;
    bool hasStraightEdges() const override;
    QPainterPath xyPainterPath() const override;
    QSet<QString> setHandlePosInternal(int index, const QPointF &point) override;

protected:
    // Operations of the persistent-object base.
    void save() override;
    QSqlRecord selectRecord(const QString &prefix) const override;
    std::pair<QSet<QString>, QVariant> cleanAndSetCalculated(const QString &name, const QVariant &value) override;

private:
};

} // namespace Qel
