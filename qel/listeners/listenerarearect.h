#pragma once

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/rectshape.h"

#include <QMap>

namespace Qel {

// A rectangular listener area: its sizes in vertex row 0, the record "rect".
class ListenerAreaRect : public ListenerAreaObject
{
    Q_OBJECT

public:
    enum RectColId { Length = 0, Width = 1, Height = 2 };

    ListenerAreaRect(ListenerObjectsModel *model, const QSqlRecord &record);

    QVariant getByRectColId(RectColId id) const;
    void setIconColour(const QColor &fill);
    void saveVertex();
    RectShape shape() const;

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

private:
    // Writes position, length and width, in this order.
    QSet<QString> apply(const RectShape &next);

    QMap<QString, QStringList> m_affected;
    QIcon m_icon;
};

} // namespace Qel
