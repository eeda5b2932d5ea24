#include "qel/listeners/listenerareasector.h"

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenericons.h"
#include "qel/logging.h"

namespace Qel {

namespace {

// What the sector stores in its vertex rows (the vertex table's columns under its own keys, in its own
// units) and the values calculated from them (no table: never stored).
constexpr FieldSpec SizeFields[] = {
    fieldRow(SectorField::Radius, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0.01, 500),
    fieldRow(SectorField::Theta, ListenerAreaObject::VertexTableName, "deg", 0, GeometryField, nullptr, 0, 360),
    fieldRow(SectorField::Rise, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0, 100),
    fieldRow(CalcField::LTotal, "", "m", 0, NoFieldFlag, nullptr, 0.01, 500),
};

} // namespace

FieldTable ListenerAreaSector::sizeFields()
{
    return SizeFields;
}

ListenerAreaSector::ListenerAreaSector(ListenerObjectsModel *model, const QSqlRecord &record)
    : ShapedListenerArea(model, record, SizeFields,
                         {{SectorField::Radius, {CalcField::LTotal}},
                          {SectorField::Rise, {CalcField::LTotal}}},
                         circularSectorPixmap)
{
    // The keys keep the radius positive; only a file can hold a negative one, which would put every
    // sample behind the apex. Taken as its size; the next save writes that.
    const double radius = vertexValue(SectorField::Radius).toDouble();
    if (radius < 0.0) {
        qCWarning(lcListeners) << "Circular sector" << myId() << "has a negative radius" << radius << ": taken as"
                               << -radius;
        setInCache(SectorField::Radius, -radius);
    }
}

QRectF ListenerAreaSector::circleRect() const
{
    return shape().circleRect();
}

void ListenerAreaSector::saveVertex()
{
    updateVertexRow(keptRecord(QStringLiteral("geom")), 0);
}

SectorShape ListenerAreaSector::shape() const
{
    SectorShape s;
    s.placement = placement();
    s.radiusM = vertexValue(SectorField::Radius).toDouble();
    s.thetaDeg = vertexValue(SectorField::Theta).toDouble();
    s.riseM = vertexValue(SectorField::Rise).toDouble();
    return s;
}

void ListenerAreaSector::save()
{
    saveVertex();
    ListenerObject::save();
}

QSqlRecord ListenerAreaSector::selectRecord(const QString &prefix) const
{
    if (prefix != QLatin1String("geom"))
        return ListenerObject::selectRecord(prefix);
    return selectVertexRow(GeometryColumns, 0);
}

std::pair<QSet<QString>, QVariant> ListenerAreaSector::cleanAndSetCalculated(const QString &name, const QVariant &value)
{
    const auto next = shape().withCalculated(name, value.toDouble());
    return {setInternal(SectorField::Radius, next.first.radiusM), next.second};
}

QVector<QSqlRecord> ListenerAreaSector::geometryRecords() const
{
    return {keptRecord(QStringLiteral("geom"))};
}

bool ListenerAreaSector::hasStraightEdges() const
{
    return false;
}

QPainterPath ListenerAreaSector::xyPainterPath() const
{
    return shape().xyPainterPath();
}

QSet<QString> ListenerAreaSector::setHandlePosInternal(int index, const QPointF &point)
{
    if (index == 0)
        return ListenerAreaObject::setHandlePosInternal(index, point);
    const SectorShape now = shape();
    const SectorShape next = now.withHandleAt(index, point);
    // Only the values the handle moves are written, the radius first.
    QVector<QPair<QString, double>> writes;
    if (index >= 1 && index <= 3)
        writes.append({SectorField::Radius, next.radiusM});
    if (index == 1 || index == 2 || index == 4 || index == 5) {
        writes.append({ListenerField::DirPhi, next.placement.dirPhiDeg});
        writes.append({SectorField::Theta, next.thetaDeg});
    }
    return writeAll(writes);
}

} // namespace Qel
