#include "qel/listeners/listenerareaannularsector.h"

#include "qel/listeners/areageometry.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenericons.h"
#include "qel/logging.h"
#include "qel/store/sqlfunctions.h"

#include <QSqlQuery>

#include <algorithm>

namespace Qel {

namespace {

// What the annular sector stores in its vertex rows (the vertex table's columns under its own keys, in its own
// units) and the values calculated from them (no table: never stored).
constexpr FieldSpec SizeFields[] = {
    fieldRow(AnnularSectorField::InnerRadius, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0, 500),
    fieldRow(AnnularSectorField::Theta, ListenerAreaObject::VertexTableName, "deg", 0, GeometryField, nullptr, 0, 360),
    fieldRow(AnnularSectorField::Rise, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0, 100),
    fieldRow(AnnularSectorField::OuterRadius, ListenerAreaObject::VertexTableName, "m", 0, GeometryField, nullptr, 0, 500),
    fieldRow(CalcField::LTotal, "", "m", 0, NoFieldFlag, nullptr, 0, 500),
};

} // namespace

FieldTable ListenerAreaAnnularSector::sizeFields()
{
    return SizeFields;
}

ListenerAreaAnnularSector::ListenerAreaAnnularSector(ListenerObjectsModel *model, const QSqlRecord &record)
    : ShapedListenerArea(model, record, SizeFields,
                         {{AnnularSectorField::InnerRadius, {CalcField::LTotal}},
                          {AnnularSectorField::OuterRadius, {CalcField::LTotal}},
                          {AnnularSectorField::Rise, {CalcField::LTotal}}},
                         annularSectorPixmap)
{
    // The keys keep both radii at 0 or more; only a file can hold less, which would put samples behind
    // the centre. A negative inner radius is taken as 0, a negative outer one as its size (at least
    // the inner radius and the smallest width), as a circular sector's; the next save writes that.
    double inner = vertexValue(AnnularSectorField::InnerRadius).toDouble();
    if (!(inner >= 0.0)) {
        qCWarning(lcListeners) << "Annular sector" << myId() << "has a negative inner radius" << inner << ": taken as 0";
        inner = 0.0;
        setInCache(AnnularSectorField::InnerRadius, inner);
    }
    const double outer = vertexValue(AnnularSectorField::OuterRadius).toDouble();
    if (outer < 0.0) {
        const double taken = std::max(inner + MinAreaSizeM, -outer);
        qCWarning(lcListeners) << "Annular sector" << myId() << "has a negative outer radius" << outer << ": taken as"
                               << taken;
        setInCache(AnnularSectorField::OuterRadius, taken);
    }
}

void ListenerAreaAnnularSector::saveVertices()
{
    updateVertexRow(keptRecord(QStringLiteral("geom")), 0);
    QSqlQuery query(db());
    query.prepare(QStringLiteral("UPDATE listener_object_geometry SET pos_x = ? WHERE listener_object_id=? AND vertex_no=1;"));
    query.addBindValue(vertexValue(AnnularSectorField::OuterRadius));
    query.addBindValue(myId());
    execOrThrow(query);
}

AnnularSectorShape ListenerAreaAnnularSector::shape() const
{
    AnnularSectorShape s;
    s.placement = placement();
    s.innerRadiusM = vertexValue(AnnularSectorField::InnerRadius).toDouble();
    s.thetaDeg = vertexValue(AnnularSectorField::Theta).toDouble();
    s.riseM = vertexValue(AnnularSectorField::Rise).toDouble();
    s.outerRadiusM = vertexValue(AnnularSectorField::OuterRadius).toDouble();
    return s;
}

void ListenerAreaAnnularSector::save()
{
    saveVertices();
    ListenerObject::save();
}

QSqlRecord ListenerAreaAnnularSector::selectRecord(const QString &prefix) const
{
    if (!prefix.startsWith(QLatin1String("geom")))
        return ListenerObject::selectRecord(prefix);
    if (prefix == QLatin1String("geom"))
        return selectVertexRow(GeometryColumns, 0);
    return selectVertexRow({VertexField::PosX}, 1);
}

std::pair<QSet<QString>, QVariant> ListenerAreaAnnularSector::cleanAndSetCalculated(const QString &name,
                                                                                    const QVariant &value)
{
    const auto next = shape().withCalculated(name, value.toDouble());
    return {setInternal(AnnularSectorField::OuterRadius, next.first.outerRadiusM), next.second};
}

QVector<QSqlRecord> ListenerAreaAnnularSector::geometryRecords() const
{
    return {keptRecord(QStringLiteral("geom")), keptRecord(QStringLiteral("geom2"))};
}

bool ListenerAreaAnnularSector::hasStraightEdges() const
{
    return false;
}

QPainterPath ListenerAreaAnnularSector::xyPainterPath() const
{
    return shape().xyPainterPath();
}

QSet<QString> ListenerAreaAnnularSector::setHandlePosInternal(int index, const QPointF &point)
{
    if (index == 0)
        return ListenerAreaObject::setHandlePosInternal(index, point);
    if (index < 1 || index > 8)
        return {};
    // Per handle from 1: the radius it sets (if any), and whether it swings an edge.
    static const struct
    {
        const char *radiusKey;
        bool swings;
    } writes[] = {{AnnularSectorField::OuterRadius.text, true}, {AnnularSectorField::OuterRadius.text, true},
                  {AnnularSectorField::InnerRadius.text, true},  {AnnularSectorField::InnerRadius.text, true},
                  {AnnularSectorField::InnerRadius.text, false}, {AnnularSectorField::OuterRadius.text, false},
                  {nullptr, true},                               {nullptr, true}};
    const AnnularSectorShape next = shape().withHandleAt(index, point);
    const auto &w = writes[index - 1];
    QVector<QPair<QString, double>> values;
    if (w.radiusKey) {
        const QString key = QString::fromLatin1(w.radiusKey);
        values.append({key, key == AnnularSectorField::InnerRadius ? next.innerRadiusM : next.outerRadiusM});
    }
    if (w.swings) {
        values.append({ListenerField::DirPhi, next.placement.dirPhiDeg});
        values.append({AnnularSectorField::Theta, next.thetaDeg});
    }
    return writeAll(values);
}

} // namespace Qel
