#include "qel/listeners/listenerareatrapezoid.h"

#include "qel/store/sqlfunctions.h"

#include <QSqlQuery>

namespace Qel {

ListenerAreaTrapezoid::ListenerAreaTrapezoid(ListenerObjectsModel *model, const QSqlRecord &record,
                                             TrapeziumShape::Form form, ListenerPixmapPainter paint)
    : ShapedListenerArea(model, record,
                         {{QStringLiteral("geom.pos_x"), {QStringLiteral("calc.l_total")}},
                          {QStringLiteral("geom.pos_z"), {QStringLiteral("calc.l_total")}}},
                         paint)
    , m_form(form)
{
}

QVariant ListenerAreaTrapezoid::getByTrapezColId(TrapezColId id) const
{
    if (id == Width2)
        return keptRecord(QStringLiteral("geom2")).value(0);
    return keptRecord(QStringLiteral("geom")).value(int(id));
}

void ListenerAreaTrapezoid::saveVertices()
{
    updateVertexRow(keptRecord(QStringLiteral("geom")), 0);
    QSqlQuery query(db());
    query.prepare(QStringLiteral("UPDATE listener_object_geometry SET pos_y = ? WHERE listener_object_id=? AND vertex_no=1;"));
    query.addBindValue(getByTrapezColId(Width2));
    query.addBindValue(myId());
    execOrThrow(query);
}

TrapeziumShape ListenerAreaTrapezoid::shape() const
{
    TrapeziumShape s;
    s.form = m_form;
    s.placement = placement();
    s.lengthM = getByTrapezColId(Length).toDouble();
    s.frontWidthM = getByTrapezColId(Width1).toDouble();
    s.riseM = getByTrapezColId(Height).toDouble();
    s.backWidthM = getByTrapezColId(Width2).toDouble();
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
    return selectVertexRow({QStringLiteral("pos_y")}, 1);
}

std::pair<QSet<QString>, QVariant> ListenerAreaTrapezoid::cleanAndSetCalculated(const QString &name,
                                                                                const QVariant &value)
{
    const auto next = shape().withCalculated(name, value.toDouble());
    return {setInternal(QStringLiteral("geom.pos_x"), next.first.lengthM), next.second};
}

QVector<QSqlRecord> ListenerAreaTrapezoid::geometryRecords() const
{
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
    const TrapeziumShape next = shape().withHandleAt(index, point);
    return writeAll({{QStringLiteral("pos_x"), next.placement.pos.x()},
                     {QStringLiteral("pos_y"), next.placement.pos.y()},
                     {QStringLiteral("geom.pos_x"), next.lengthM},
                     {QStringLiteral("geom.pos_y"), next.frontWidthM},
                     {QStringLiteral("geom2.pos_y"), next.backWidthM}});
}

} // namespace Qel
