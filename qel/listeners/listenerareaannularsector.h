#pragma once

#include "qel/listeners/annularsectorshape.h"
#include "qel/listeners/shapedlistenerarea.h"

namespace Qel {

// An annular sector of audience: inner radius, central angle and rise in vertex row 0 (record "geom"),
// the outer radius in row 1 (record "geom2", its pos_x only).
class ListenerAreaAnnularSector : public ShapedListenerArea<AnnularSectorShape>
{
    Q_OBJECT

public:
    // The sizes and calculated values its editor binds, with their units.
    static FieldTable sizeFields();

    ListenerAreaAnnularSector(ListenerObjectsModel *model, const QSqlRecord &record);

    void saveVertices();
    AnnularSectorShape shape() const override;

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
