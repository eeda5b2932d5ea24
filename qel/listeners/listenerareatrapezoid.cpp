/*
 * Serves both trapezium kinds, which differ in the form and the icon painter they pass to the
 * constructor. Three sizes live in vertex row 0 and the back width in row 1, so loading, saving
 * and geometryRecords each deal with two records, "geom" and "geom2". shape() gathers both into
 * one TrapeziumShape, which does the geometry. Edits take a changed shape from it and write the
 * values back through setInternal or writeAll.
 */
#include "qel/listeners/listenerareatrapezoid.h"

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/store/sqlfunctions.h"

#include <QSqlQuery>

namespace Qel {

namespace {

// What both trapezium kinds stores in its vertex rows (the vertex table's columns under its own keys, in its own
// units) and the values calculated from them (no table: never stored).
constexpr FieldSpec SizeFields[] = {
    fieldRow(TrapeziumField::Length, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0.01, 500),
    fieldRow(TrapeziumField::FrontWidth, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0.01, 500),
    fieldRow(TrapeziumField::Rise, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0, 100),
    fieldRow(TrapeziumField::BackWidth, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0.01, 500),
    fieldRow(CalcField::LTotal, "", "m", 0, NoFieldFlag, nullptr, 0.01, 500),
};

} // namespace

FieldTable ListenerAreaTrapezoid::sizeFields()
{
    return SizeFields;
}

// Neither width appears in the map, because LTotal depends on length and rise alone.
ListenerAreaTrapezoid::ListenerAreaTrapezoid(ListenerObjectsModel *model, const QSqlRecord &record,
                                             TrapeziumShape::Form form, ListenerPixmapPainter paint)
    : ShapedListenerArea(model, record, SizeFields,
                         {{TrapeziumField::Length, {CalcField::LTotal}},
                          {TrapeziumField::Rise, {CalcField::LTotal}}},
                         paint)
    , m_form(form)
{
}

void ListenerAreaTrapezoid::saveVertices()
{
    updateVertexRow(keptRecord(QStringLiteral("geom")), 0);
    // Row 1 is updated in its pos_y alone, leaving its other columns as they stand. The values are
    // bound in the order of the question marks: back width, then owner id.
    QSqlQuery query(db());
    query.prepare(QStringLiteral("UPDATE listener_object_geometry SET pos_y = ? WHERE listener_object_id=? AND vertex_no=1;"));
    query.addBindValue(vertexValue(TrapeziumField::BackWidth));
    query.addBindValue(myId());
    execOrThrow(query);
}

TrapeziumShape ListenerAreaTrapezoid::shape() const
{
    TrapeziumShape s;
    s.form = m_form;
    s.placement = placement();
    s.lengthM = vertexValue(TrapeziumField::Length).toDouble();
    s.frontWidthM = vertexValue(TrapeziumField::FrontWidth).toDouble();
    s.riseM = vertexValue(TrapeziumField::Rise).toDouble();
    s.backWidthM = vertexValue(TrapeziumField::BackWidth).toDouble();
    return s;
}

void ListenerAreaTrapezoid::save()
{
    saveVertices();
    ListenerObject::save();
}

QSqlRecord ListenerAreaTrapezoid::selectRecord(const QString &prefix) const
{
    if (!prefix.startsWith(QLatin1String("geom")))
        return ListenerObject::selectRecord(prefix);
    if (prefix == QLatin1String("geom"))
        return selectVertexRow(GeometryColumns, 0);
    // Reached by "geom2": its record holds just pos_y, the one column saveVertices writes in that
    // row.
    return selectVertexRow({VertexField::PosY}, 1);
}

std::pair<QSet<QString>, QVariant> ListenerAreaTrapezoid::cleanAndSetCalculated(const QString &name,
                                                                                const QVariant &value)
{
    // The shape always answers here, so nothing falls back to the base; whatever the name, the
    // length is the one stored value written.
    const auto next = shape().withCalculated(name, value.toDouble());
    return {setInternal(TrapeziumField::Length, next.first.lengthM), next.second};
}

QVector<QSqlRecord> ListenerAreaTrapezoid::geometryRecords() const
{
    // Row 0 comes first, then row 1. The second record has no pos_x or pos_z, so rawVertices()
    // fills them with 0: a back width of 8 becomes the point (0, 8, 0).
    return {keptRecord(QStringLiteral("geom")), keptRecord(QStringLiteral("geom2"))};
}

QPolygonF ListenerAreaTrapezoid::xyPolygon() const
{
    return shape().xyPolygon();
}

bool ListenerAreaTrapezoid::hasStraightEdges() const
{
    return true;
}

QSet<QString> ListenerAreaTrapezoid::setHandlePosInternal(int index, const QPointF &point)
{
    if (index == 0)
        return ListenerAreaObject::setHandlePosInternal(index, point);
    // Position and sizes are written together from one shape; the rise and the direction stay as
    // stored.
    const TrapeziumShape next = shape().withHandleAt(index, point);
    return writeAll({{ListenerField::PosX, next.placement.pos.x()},
                     {ListenerField::PosY, next.placement.pos.y()},
                     {TrapeziumField::Length, next.lengthM},
                     {TrapeziumField::FrontWidth, next.frontWidthM},
                     {TrapeziumField::BackWidth, next.backWidthM}});
}

} // namespace Qel
