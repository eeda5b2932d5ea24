#include "qel/listeners/listenerareaobject.h"

#include "qel/listeners/areageometry.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerfields.h"
#include "qel/listeners/listenericons.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/logging.h"
#include "qel/store/fieldspec.h"
#include "qel/store/sqlfunctions.h"
#include "qel/stylehooks.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Qel {

namespace {

constexpr auto &VertexTableName = ListenerAreaObject::VertexTableName;

// A vertex row; its keys are read under the record name each kind of area gives its vertex rows
// (RectField::Length, AnnularSectorField::OuterRadius). Every vertex field shapes the area. pos_y is a
// width or, in a sector, the central angle: its unit is each kind's (the kinds' size tables).
constexpr FieldSpec VertexFields[] = {
    {"listener_object_id", VertexTableName, FieldType::Int, "", 0, OwnerLinkField, nullptr},
    {"vertex_no", VertexTableName, FieldType::Int, "", 0, OwnerLinkField, nullptr},
    fieldRow(VertexField::PosX, VertexTableName, "m", 0, GeometryField),
    fieldRow(VertexField::PosY, VertexTableName, "", 0, GeometryField),
    fieldRow(VertexField::PosZ, VertexTableName, "m", 0, GeometryField),
};

} // namespace

const QStringList ListenerAreaObject::GeometryColumns = ListenerAreaObject::vertexFields().columns(VertexTableName, 0);

FieldTable ListenerAreaObject::vertexFields()
{
    return VertexFields;
}

ListenerAreaObject::ListenerAreaObject(ListenerObjectsModel *model, const QSqlRecord &record)
    : ListenerObject(model, record)
{
    // First of the object's own slots: whoever hears of a change reads the new outline.
    connect(this, &AbstractPersistentObject::somethingChanged, this, [this] {
        m_outlineKept = false;
        m_outline = QPolygonF();
    });
}

const QPolygonF &ListenerAreaObject::outline() const
{
    if (!m_outlineKept) {
        m_outline = xyPolygon();
        m_outlineKept = true;
    }
    return m_outline;
}

QVector<QVector3D> ListenerAreaObject::rawVertices() const
{
    QVector<QVector3D> vertices;
    for (const QSqlRecord &record : geometryRecords())
        vertices.append(QVector3D(record.value(VertexField::PosX).toFloat(),
                                  record.value(VertexField::PosY).toFloat(),
                                  record.value(VertexField::PosZ).toFloat()));
    return vertices;
}

bool ListenerAreaObject::affectsGeometry(const QString &key)
{
    // Vertex and calculated keys are outside the row's table: they shape the area too.
    const FieldSpec *spec = fields().find(key);
    return !spec || spec->has(GeometryField);
}

bool ListenerAreaObject::validate() const
{
    const QVector<QSqlRecord> records = geometryRecords();
    return std::none_of(records.begin(), records.end(), [](const QSqlRecord &r) { return r.isEmpty(); });
}

void ListenerAreaObject::setHandlePos(int index, const QPointF &point)
{
    for (const QString &key : setHandlePosInternal(index, point))
        emit somethingChanged(key);
}

int ListenerAreaObject::zIndex() const
{
    QVector<ListenerAreaObject *> areas = listenerModel()->listenerAreas();
    std::stable_sort(areas.begin(), areas.end(), [](const ListenerAreaObject *a, const ListenerAreaObject *b) {
        constexpr int PosZCol = columnOf(ListenerFieldTable, ListenerField::PosZ);
        return a->getByColId(PosZCol).toDouble() < b->getByColId(PosZCol).toDouble();
    });
    const auto found = std::find(areas.begin(), areas.end(), this);
    return found == areas.end() ? -1 : int(found - areas.begin());
}

void ListenerAreaObject::removeFromDb()
{
    QSqlQuery query(db());
    query.prepare(QStringLiteral("DELETE FROM listener_object_geometry WHERE listener_object_id=?;"));
    query.addBindValue(myId());
    execOrThrow(query);
    ListenerObject::removeFromDb();
}

WeightedSamples ListenerAreaObject::weightedPositionSamples(double resolution) const
{
    return equallyWeighted(positionSamples(resolution));
}

bool ListenerAreaObject::hasSamples() const
{
    // At the resolution the auto-EQ samples with: a closed sector or sizes beyond the bounds give none.
    return !positionSamples(1.0).isEmpty();
}

QRectF ListenerAreaObject::boundingRect() const
{
    return xyPolygon().boundingRect();
}

QPolygonF ListenerAreaObject::xyPolygon() const
{
    return flattenedPolygon(xyPainterPath());
}

QPainterPath ListenerAreaObject::xyPainterPath() const
{
    QPainterPath path;
    path.addPolygon(xyPolygon());
    return path;
}

QSet<QString> ListenerAreaObject::setHandlePosInternal(int, const QPointF &point)
{
    return setInternal(ListenerField::DirPhi, rotationDirPhiDeg(placement().pos, point));
}

AreaPlacement ListenerAreaObject::placement() const
{
    AreaPlacement p;
    p.pos = QPointF(number(ListenerField::PosX), number(ListenerField::PosY));
    p.posZM = number(ListenerField::PosZ);
    p.dirPhiDeg = number(ListenerField::DirPhi);
    return p;
}

QVariant ListenerAreaObject::vertexValue(FieldName key) const
{
    const char *column = key.column();
    const QSqlRecord record = keptRecord(QString::fromLatin1(key.text, int(column - key.text) - 1));
    const int position = record.indexOf(QLatin1String(column));
    return position < 0 ? QVariant() : record.value(position);
}

double ListenerAreaObject::number(const QString &key) const
{
    return get(key).toDouble();
}

QSet<QString> ListenerAreaObject::writeAll(const QVector<QPair<QString, double>> &values)
{
    QSet<QString> changed;
    for (const auto &value : values)
        changed.unite(setInternal(value.first, value.second));
    return changed;
}

QSqlRecord ListenerAreaObject::selectVertexRow(const QStringList &columns, int vertexNo) const
{
    QSqlQuery query(db());
    query.prepare(QStringLiteral("SELECT %1 FROM listener_object_geometry WHERE listener_object_id=? AND vertex_no=%2;")
                      .arg(columns.join(QStringLiteral(", ")))
                      .arg(vertexNo));
    query.addBindValue(myId());
    if (!query.exec()) {
        qCCritical(lcListeners) << "SELECT geometry failed for id" << myId() << query.lastError().text();
        return QSqlRecord();
    }
    if (!query.next()) {
        qCWarning(lcListeners) << "id" << myId() << "not found in" << "listener_object";
        return QSqlRecord();
    }
    return query.record();
}

void ListenerAreaObject::updateVertexRow(const QSqlRecord &record, int vertexNo)
{
    QStringList assignments;
    for (int i = 0; i < record.count(); ++i)
        assignments.append(record.fieldName(i) + QStringLiteral(" = ?"));
    QSqlQuery query(db());
    query.prepare(QStringLiteral("UPDATE listener_object_geometry SET %1 WHERE listener_object_id=? AND vertex_no=%2;")
                      .arg(assignments.join(QStringLiteral(", ")))
                      .arg(vertexNo));
    for (int i = 0; i < record.count(); ++i)
        query.addBindValue(record.value(i));
    query.addBindValue(myId());
    execOrThrow(query);
}

QIcon ListenerAreaObject::paintedIcon(ListenerPixmapPainter paint, const QColor &fill)
{
    return listenerObjectIcon(paint, fill, styleHooks().listenerObjectBorder(), styleHooks().listenerObjectBorderActive());
}

} // namespace Qel
