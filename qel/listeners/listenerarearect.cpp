/*
 * Stores a rectangle's length, width and rise in vertex row 0 and leaves the geometry to
 * RectShape. Questions about the area build a fresh shape from the kept values. A dragged handle
 * or an edited calculated value asks that shape for a changed one, whose values are written back
 * under the stored keys. The record name "rect" has to be the same in selectRecord, saveVertex and
 * geometryRecords, since it ties the kept record to its row.
 */
#include "qel/listeners/listenerarearect.h"

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenericons.h"

namespace Qel {

namespace {

// What the rectangle stores in its vertex rows (the vertex table's columns under its own keys, in its own
// units) and the values calculated from them (no table: never stored).
constexpr FieldSpec SizeFields[] = {
    fieldRow(RectField::Length, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0.01, 500),
    fieldRow(RectField::Width, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0.01, 500),
    fieldRow(RectField::Rise, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0, 100),
    fieldRow(CalcField::LTotal, "", "m", 0, NoFieldFlag, nullptr, 0.01, 500),
    fieldRow(CalcField::FlX, "", "m", 0, NoFieldFlag, nullptr, -1000, 1000),
    fieldRow(CalcField::FlY, "", "m", 0, NoFieldFlag, nullptr, -1000, 1000),
    fieldRow(CalcField::BrX, "", "m", 0, NoFieldFlag, nullptr, -100, 100),
    fieldRow(CalcField::BrY, "", "m", 0, NoFieldFlag, nullptr, -100, 100),
};

} // namespace

FieldTable ListenerAreaRect::sizeFields()
{
    return SizeFields;
}

// Pairs each stored key with the calculated values that depend on it. The rise affects LTotal
// alone, while the direction affects the four Fl and Br values and leaves LTotal as it is.
ListenerAreaRect::ListenerAreaRect(ListenerObjectsModel *model, const QSqlRecord &record)
    : ShapedListenerArea(model, record, SizeFields,
                         {{ListenerField::PosX, {CalcField::FlX, CalcField::BrX}},
                          {ListenerField::PosY, {CalcField::FlY, CalcField::BrY}},
                          {ListenerField::DirPhi, {CalcField::FlX, CalcField::BrX, CalcField::FlY, CalcField::BrY}},
                          {RectField::Length,
                           {CalcField::FlX, CalcField::BrX, CalcField::FlY, CalcField::BrY, CalcField::LTotal}},
                          {RectField::Width, {CalcField::FlX, CalcField::BrX, CalcField::FlY, CalcField::BrY}},
                          {RectField::Rise, {CalcField::LTotal}}},
                         rectanglePixmap)
{
}

void ListenerAreaRect::saveVertex()
{
    updateVertexRow(keptRecord(QStringLiteral("rect")), 0);
}

RectShape ListenerAreaRect::shape() const
{
    RectShape s;
    s.placement = placement();
    // A size whose column the record lacks arrives as an invalid QVariant and becomes 0 here.
    s.lengthM = vertexValue(RectField::Length).toDouble();
    s.widthM = vertexValue(RectField::Width).toDouble();
    s.riseM = vertexValue(RectField::Rise).toDouble();
    return s;
}

void ListenerAreaRect::save()
{
    // The vertex row goes first: if its update throws, the object's own save is not reached.
    saveVertex();
    ListenerObject::save();
}

QSqlRecord ListenerAreaRect::selectRecord(const QString &prefix) const
{
    if (prefix != QLatin1String("rect"))
        return ListenerObject::selectRecord(prefix);
    return selectVertexRow(GeometryColumns, 0);
}

std::pair<QSet<QString>, QVariant> ListenerAreaRect::cleanAndSetCalculated(const QString &name, const QVariant &value)
{
    const auto next = shape().withCalculated(name, value.toDouble());
    // No shape comes back for a name it does not calculate; the base then handles the key.
    if (!next)
        return ListenerAreaObject::cleanAndSetCalculated(name, value);
    // A new LTotal changes the length alone, so the position is neither rewritten nor reported as
    // changed.
    if (name == QLatin1String(CalcField::LTotal.column()))
        return {setInternal(RectField::Length, next->first.lengthM), next->second};
    return {apply(next->first), next->second};
}

QVector<QSqlRecord> ListenerAreaRect::geometryRecords() const
{
    return {keptRecord(QStringLiteral("rect"))};
}

QPolygonF ListenerAreaRect::xyPolygon() const
{
    return shape().xyPolygon();
}

bool ListenerAreaRect::hasStraightEdges() const
{
    return true;
}

QSet<QString> ListenerAreaRect::setHandlePosInternal(int index, const QPointF &point)
{
    if (index == 0)
        return ListenerAreaObject::setHandlePosInternal(index, point);
    return apply(shape().withHandleAt(index, point));
}

QSet<QString> ListenerAreaRect::apply(const RectShape &next)
{
    // Rise and direction are left out, so a shape that differs in them would lose that difference
    // here.
    return writeAll({{ListenerField::PosX, next.placement.pos.x()},
                     {ListenerField::PosY, next.placement.pos.y()},
                     {RectField::Length, next.lengthM},
                     {RectField::Width, next.widthM}});
}

} // namespace Qel
