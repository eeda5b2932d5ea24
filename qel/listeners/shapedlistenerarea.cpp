/*
 * Answers the geometry questions of a listener area by taking a shape value from shape() on each
 * call and passing the question on, so no geometry is cached here that an edit could leave stale.
 * The icon is kept instead, and is repainted when the colour is set. Field specs and calculated
 * values are looked up in the kind's own table or shape first and fall back to ListenerAreaObject.
 */
#include "qel/listeners/shapedlistenerarea.h"

#include "qel/listeners/annularsectorshape.h"
#include "qel/listeners/rectshape.h"
#include "qel/listeners/sectorshape.h"
#include "qel/listeners/trapeziumshape.h"

#include <QColor>

namespace Qel {

template <class Shape>
ShapedListenerArea<Shape>::ShapedListenerArea(ListenerObjectsModel *model, const QSqlRecord &record,
                                              FieldTable sizeFields, QMap<QString, QStringList> affected,
                                              ListenerPixmapPainter paint)
    : ListenerAreaObject(model, record), m_sizeFields(sizeFields), m_affected(std::move(affected)), m_paint(paint)
{
    // Needs m_paint, which the initialiser list has set by now. shape() is pure virtual and must
    // not be reached from this constructor.
    setIconColour(colour());
}

template <class Shape>
const FieldSpec *ShapedListenerArea<Shape>::fieldSpec(const QString &key) const
{
    const FieldSpec *size = m_sizeFields.find(key);
    return size ? size : ListenerAreaObject::fieldSpec(key);
}

template <class Shape>
void ShapedListenerArea<Shape>::setIconColour(const QColor &fill)
{
    m_icon = paintedIcon(m_paint, fill);
}

template <class Shape>
QIcon ShapedListenerArea<Shape>::icon() const
{
    return m_icon;
}

template <class Shape>
double ShapedListenerArea<Shape>::zAtPoint(const QPointF &point) const
{
    return shape().zAtPoint(point);
}

template <class Shape>
std::function<double(const QPointF &)> ShapedListenerArea<Shape>::heightField() const
{
    // Captures the shape by value: it is made once for many points, and the function keeps the
    // sizes of that moment even if the area is edited or deleted later.
    return [shape = shape()](const QPointF &point) { return shape.zAtPoint(point); };
}

template <class Shape>
QPointF ShapedListenerArea<Shape>::centrePoint() const
{
    return shape().centrePoint();
}

template <class Shape>
double ShapedListenerArea<Shape>::area() const
{
    return shape().area();
}

template <class Shape>
QVector<QPointF> ShapedListenerArea<Shape>::handles() const
{
    return shape().handles();
}

template <class Shape>
QVector<QVector3D> ShapedListenerArea<Shape>::positionSamples(double resolution) const
{
    return shape().positionSamples(resolution);
}

template <class Shape>
QStringList ShapedListenerArea<Shape>::fieldsAffectedBy(const QString &key) const
{
    return m_affected.value(key);
}

template <class Shape>
void ShapedListenerArea<Shape>::clean(const QString &key, QVariant &value)
{
    value = shape().cleaned(key, value);
}

template <class Shape>
void ShapedListenerArea<Shape>::prepareSetting(const QString &key, const QVariant &value)
{
    // The colour is read from value, so the icon does not depend on whether colour() already
    // returns the new one.
    if (key == QLatin1String("colour"))
        setIconColour(QColor(value.toString()));
}

template <class Shape>
QVariant ShapedListenerArea<Shape>::getCalculated(const QString &name) const
{
    const QVariant value = shape().calculated(name);
    return value.isValid() ? value : ListenerAreaObject::getCalculated(name);
}

// The member bodies are in this file and the header declares these instantiations extern, so a
// further shape needs a line in both places, or code using it fails to link.
template class ShapedListenerArea<RectShape>;
template class ShapedListenerArea<TrapeziumShape>;
template class ShapedListenerArea<SectorShape>;
template class ShapedListenerArea<AnnularSectorShape>;

} // namespace Qel
