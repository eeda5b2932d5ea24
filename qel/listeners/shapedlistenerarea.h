#pragma once

#include "qel/listeners/listenerareaobject.h"
#include "qel/listeners/listenericons.h"
#include "qel/store/fieldspec.h"

#include <QIcon>
#include <QMap>
#include <QStringList>

namespace Qel {

class AnnularSectorShape;
class RectShape;
class SectorShape;
class TrapeziumShape;

// A listener area whose geometry is a shape value made from its stored sizes: the geometry questions,
// the calculated values and the cleaning of edits go to the shape; the icon is painted in the area's
// colour. A kind says how its sizes are stored (shape(), its records) and how a dragged handle or a set
// calculated value is written back.
template <class Shape>
class ShapedListenerArea : public ListenerAreaObject
{
public:
    virtual Shape shape() const = 0;

    QIcon icon() const override;
    double zAtPoint(const QPointF &point) const override;
    std::function<double(const QPointF &)> heightField() const override;
    QPointF centrePoint() const override;
    double area() const override;
    QVector<QPointF> handles() const override;
    QVector<QVector3D> positionSamples(double resolution) const override;

    // The kind's sizes and calculated values (sizeFields), then the listener's own row.
    const FieldSpec *fieldSpec(const QString &key) const override;

protected:
    // sizeFields: what the kind stores in its vertex rows and calculates from them, by its own keys;
    // affected: the calculated fields each stored key changes; paint draws the icon.
    ShapedListenerArea(ListenerObjectsModel *model, const QSqlRecord &record, FieldTable sizeFields,
                       QMap<QString, QStringList> affected, ListenerPixmapPainter paint);

    QStringList fieldsAffectedBy(const QString &key) const override;
    void clean(const QString &key, QVariant &value) override;
    void prepareSetting(const QString &key, const QVariant &value) override;
    QVariant getCalculated(const QString &name) const override;

private:
    void setIconColour(const QColor &fill);

    FieldTable m_sizeFields;
    QMap<QString, QStringList> m_affected;
    ListenerPixmapPainter m_paint;
    QIcon m_icon;
};

extern template class ShapedListenerArea<RectShape>;
extern template class ShapedListenerArea<TrapeziumShape>;
extern template class ShapedListenerArea<SectorShape>;
extern template class ShapedListenerArea<AnnularSectorShape>;

} // namespace Qel
