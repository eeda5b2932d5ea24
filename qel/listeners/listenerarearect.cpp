#include "qel/listeners/listenerarearect.h"

#include "qel/listeners/listenericons.h"

namespace Qel {

ListenerAreaRect::ListenerAreaRect(ListenerObjectsModel *model, const QSqlRecord &record)
    : ShapedListenerArea(model, record,
                         {{QStringLiteral("pos_x"), {QStringLiteral("calc.fl_x"), QStringLiteral("calc.br_x")}},
                          {QStringLiteral("pos_y"), {QStringLiteral("calc.fl_y"), QStringLiteral("calc.br_y")}},
                          {QStringLiteral("dir_phi"),
                           {QStringLiteral("calc.fl_x"), QStringLiteral("calc.br_x"), QStringLiteral("calc.fl_y"),
                            QStringLiteral("calc.br_y")}},
                          {QStringLiteral("rect.pos_x"),
                           {QStringLiteral("calc.fl_x"), QStringLiteral("calc.br_x"), QStringLiteral("calc.fl_y"),
                            QStringLiteral("calc.br_y"), QStringLiteral("calc.l_total")}},
                          {QStringLiteral("rect.pos_y"),
                           {QStringLiteral("calc.fl_x"), QStringLiteral("calc.br_x"), QStringLiteral("calc.fl_y"),
                            QStringLiteral("calc.br_y")}},
                          {QStringLiteral("rect.pos_z"), {QStringLiteral("calc.l_total")}}},
                         rectanglePixmap)
{
}

QVariant ListenerAreaRect::getByRectColId(RectColId id) const
{
    return keptRecord(QStringLiteral("rect")).value(int(id));
}

void ListenerAreaRect::saveVertex()
{
    updateVertexRow(keptRecord(QStringLiteral("rect")), 0);
}

RectShape ListenerAreaRect::shape() const
{
    RectShape s;
    s.placement = placement();
    s.lengthM = getByRectColId(Length).toDouble();
    s.widthM = getByRectColId(Width).toDouble();
    s.riseM = getByRectColId(Height).toDouble();
    return s;
}

void ListenerAreaRect::save()
{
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
    if (!next)
        return ListenerAreaObject::cleanAndSetCalculated(name, value);
    if (name == QLatin1String("l_total"))
        return {setInternal(QStringLiteral("rect.pos_x"), next->first.lengthM), next->second};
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
    return writeAll({{QStringLiteral("pos_x"), next.placement.pos.x()},
                     {QStringLiteral("pos_y"), next.placement.pos.y()},
                     {QStringLiteral("rect.pos_x"), next.lengthM},
                     {QStringLiteral("rect.pos_y"), next.widthM}});
}

} // namespace Qel
