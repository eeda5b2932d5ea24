/*
 * Keeps the scenario's listener objects as a flat table model, turning each row into an object of
 * the class its stored type selects. Adding and cloning write the main row first and then the rows
 * that refer to its new id, all inside one transaction of the base. The typed lists are gathered
 * from the rows at each call and serve validation, the news of a removal and the hand-over of the
 * simulation. Row records are read by column position, so the order of the field table matters
 * throughout.
 */
#include "qel/listeners/listenerobjectsmodel.h"

#include "qel/errors.h"
#include "qel/listeners/listenerareaannularsector.h"
#include "qel/listeners/listenerarearect.h"
#include "qel/listeners/listenerarearighttrapezium.h"
#include "qel/listeners/listenerareasector.h"
#include "qel/listeners/listenerareatrapezium.h"
#include "qel/listeners/listeneraverage.h"
#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerfields.h"
#include "qel/listeners/listenerposition.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/scenario.h"
#include "qel/store/scenariodbmanager.h"
#include "qel/store/scenariofieldkeys.h"
#include "qel/store/sqlfunctions.h"
#include "qel/stylehooks.h"
#include "zan/common/exception.h"

#include <QPixmap>
#include <QSqlField>
#include <QSqlQuery>

namespace Qel {

namespace {

// The model's columns are the rows', in the field table's order.
constexpr int TypeColumn = columnOf(ListenerFieldTable, ListenerField::ObjectType);
// Looked up in the field table, so it moves with the table: the type is column 1 and the name
// column 2 as the table stands.
constexpr int NameColumn = columnOf(ListenerFieldTable, FieldName{"name"});

// The side of the icon the name cell shows, in design pixels.
constexpr int ListIconPx = 18;

using Maker = AbstractPersistentObject::UP (*)(ListenerObjectsModel *, const QSqlRecord &);

template <class T>
AbstractPersistentObject::UP make(ListenerObjectsModel *model, const QSqlRecord &record)
{
    return AbstractPersistentObject::makeUP<T>(model, record);
}

// Indexed by the stored type.
const Maker Makers[] = {make<ListenerPosition>,   make<ListenerAreaRect>,   make<ListenerAreaTrapezium>,
                        make<ListenerAreaRightTrapezium>, make<ListenerAreaSector>, make<ListenerAreaAnnularSector>,
                        make<ListenerAverage>};

// The vertex rows a new object of the type starts with: (vertex_no, pos_x, pos_y, pos_z).
struct Vertex
{
    int number;
    double x, y, z;
};
// Indexed by the stored type, like Makers; positions and averages have no vertices. The numbers
// are sizes as the kind's field keys name them: type 5, the annular sector, starts with inner
// radius 5, angle 90 and, in its second vertex, outer radius 10.
const QVector<QVector<Vertex>> InitialVertices = {
    {},
    {{0, 10, 10, 0}},
    {{0, 10, 7, 0}, {1, 0, 11, 0}},
    {{0, 10, 7, 0}, {1, 0, 11, 0}},
    {{0, 7, 90, 0}},
    {{0, 5, 90, 0}, {1, 10, 0, 0}},
    {},
};

// The vertex numbers come from the constant table above and are written into the text; only the
// owner's id is bound.
void insertVertex(QSqlQuery &query, int id, const Vertex &v)
{
    query.prepare(QStringLiteral("INSERT INTO listener_object_geometry(listener_object_id, vertex_no, pos_x, pos_y, pos_z) "
                                 "VALUES (?, %1, %2, %3, %4);")
                      .arg(v.number)
                      .arg(v.x)
                      .arg(v.y)
                      .arg(v.z));
    query.addBindValue(id);
    execOrThrow(query);
}

} // namespace

ListenerObjectsModel::ListenerObjectsModel(Scenario *scenario, ScenarioDbManager *manager, Rows rows)
    : AbstractPersistentObjectsModel(manager)
    , m_scenario(scenario)
    , m_rows(rows)
{
}

ListenerObjectsModel::~ListenerObjectsModel() = default;

int ListenerObjectsModel::columnCount(const QModelIndex &parent) const
{
    // The columns every file version has, in the field table's order.
    static const int columns = int(ListenerObject::columns(0).size());
    // Eight columns: the compute switch came with file version 8 and is left out, though
    // basicColumns reads it where the file has it. A valid parent has no columns, as the table has
    // no tree.
    return parent.isValid() ? 0 : columns;
}

QVariant ListenerObjectsModel::data(const QModelIndex &index, int role) const
{
    // The plain cells straight from the base: a sorted view of 20,000 positions asks for them hundreds of
    // thousands of times, and the cast below is a walk up the class chain each time.
    const bool nameExtra = index.column() == NameColumn && (role == Qt::DecorationRole || role == Qt::ToolTipRole);
    if (role != ListenerObjectRole && !nameExtra)
        return AbstractPersistentObjectsModel::data(index, role);
    ListenerObject *object = listenerObject(index.row());
    if (role == ListenerObjectRole)
        return QVariant::fromValue(object);
    if (object && index.column() == NameColumn && role == Qt::DecorationRole) {
        return listIconPixmap(object->icon(), ListIconPx);
    }
    if (object && index.column() == NameColumn && role == Qt::ToolTipRole)
        return Kep::listenerObjectTypeName(int(object->type()));
    return AbstractPersistentObjectsModel::data(index, role);
}

AbstractPersistentObject::UP ListenerObjectsModel::createObject(const QSqlRecord &record)
{
    const int type = record.value(TypeColumn).toInt();
    // Checked before the type is used as an index, since a file may hold any number and Makers has
    // no entry outside the known types.
    if (!Kep::isListenerObjectType(type))
        throw ScenarioDataInconsistency(QStringLiteral("Unknown ListenerObject type %1").arg(type));
    return Makers[type](this, record);
}

bool ListenerObjectsModel::makesObjectOf(const QSqlRecord &record) const
{
    // Unless the model is set to all rows, position rows are the ones that get no object.
    return m_rows == Rows::All || record.value(TypeColumn).toInt() != int(Kep::ListenerObjectType::Position);
}

QString ListenerObjectsModel::tableName() const
{
    return QStringLiteral("listener_object");
}

QStringList ListenerObjectsModel::basicColumns() const
{
    // Every column the file has: a row read without one (the compute switch) was read again, one SELECT
    // per object, at the first use of the column.
    return ListenerObject::columns(fileVersion());
}

ListenerObject *ListenerObjectsModel::listenerObject(int row) const
{
    return qobject_cast<ListenerObject *>(object(row));
}

QString ListenerObjectsModel::nameForObjectType(Kep::ListenerObjectType type)
{
    return Kep::listenerObjectTypeName(int(type));
}

// Returns the colour of the stored index and moves the index on: with 4 stored, colour 4 is
// returned and 5 is written. addListenerObject calls it inside its transaction, so a failed insert
// takes the step back too; a failed write throws rather than hand out the same colour twice.
QColor ListenerObjectsModel::takeNextColour()
{
    const int k = m_scenario->get(ScenarioField::ListenerColourIndex);
    if (!m_scenario->set(ScenarioField::ListenerColourIndex, k + 1))
        throw Zan::DbTransactionFailed(QStringLiteral("writing the listener colour index"));
    return styleHooks().listenerColour(k);
}

int ListenerObjectsModel::addListenerObject(Kep::ListenerObjectType type)
{
    const int kind = int(type);
    Q_ASSERT(Kep::isListenerObjectType(kind));
    const QString name = Kep::defaultListenerObjectName(kind);
    const int id = addObjectTransaction([&](QSqlQuery &query) {
        query.prepare(QStringLiteral("INSERT INTO listener_object(object_type, name, pos_x, pos_y, pos_z, dir_phi, colour) "
                                     "VALUES (?, ?, 0.0, 0.0, ?, 0.0, ?);"));
        // Bound in the order of the placeholders: type, name, pos_z, colour.
        query.addBindValue(kind);
        query.addBindValue(name);
        query.addBindValue(1.6);
        query.addBindValue(takeNextColour().name());
        execOrThrow(query);
        // Read before the vertices are inserted, because insertVertex prepares the same query anew
        // and the id of this insert would be gone.
        const int newId = query.lastInsertId().toInt();
        for (const Vertex &v : InitialVertices.value(kind))
            insertVertex(query, newId, v);
        return newId;
    });
    if (id < 0)
        m_scenario->clearCache(); // the colour index went back with the transaction
    return id;
}

QString ListenerObjectsModel::nameOfClone(const QString &name)
{
    return QStringLiteral("Clone of \"%1\"").arg(name);
}

// Copies the row, its vertices and, for a group, its member lines under a new id; a null source
// gives -1. The colour is copied too, so the colour index does not move.
int ListenerObjectsModel::cloneObject(const ListenerObject *source)
{
    if (!source)
        return -1;
    auto *from = const_cast<ListenerObject *>(source);
    return addObjectTransaction([&](QSqlQuery &) {
        QSqlRecord main = from->record();
        // Column 0 is the id: marked as not generated, it stays out of the insert and the database
        // assigns a new one.
        main.setGenerated(0, false);
        // Column 2 is the name in the field table's order.
        main.setValue(2, nameOfClone(from->get(CommonField::Name)));
        const int newId = sqlInsertRecord(db(), main, tableName());
        const QVector<QSqlRecord> vertices = from->geometryRecords();
        for (int i = 0; i < vertices.size(); ++i) {
            QSqlRecord vertex = vertices[i];
            QSqlField number(QStringLiteral("vertex_no"), QVariant::Int);
            // Vertices are numbered afresh from 0; geometryRecords returns them in vertex order,
            // so each keeps its place.
            number.setValue(i);
            QSqlField owner(QStringLiteral("listener_object_id"), QVariant::Int);
            owner.setValue(newId);
            vertex.append(number);
            vertex.append(owner);
            // A kind may read just some of a vertex's columns. The others are written as 0, so a
            // record with only pos_x gets pos_y and pos_z of 0.
            for (const char *column : {VertexField::PosX.text, VertexField::PosY.text, VertexField::PosZ.text}) {
                if (!vertex.contains(QLatin1String(column))) {
                    QSqlField missing(QLatin1String(column), QVariant::Double);
                    missing.setValue(0.0);
                    vertex.append(missing);
                }
            }
            sqlInsertRecord(db(), vertex, QStringLiteral("listener_object_geometry"));
        }
        if (auto *group = qobject_cast<ListenerAverage *>(from)) {
            // The clone gets lines of its own but refers to the same members as the source; the
            // members themselves are not cloned.
            for (QSqlRecord line : group->m2mRecords(QStringLiteral("members"))) {
                QSqlField average(QStringLiteral("average_id"), QVariant::Int);
                average.setValue(newId);
                line.append(average);
                sqlInsertRecord(db(), line, QStringLiteral("listener_object_average"));
            }
        }
        return newId;
    });
}

template <class T>
QVector<T *> ListenerObjectsModel::objectsOfKind() const
{
    QVector<T *> found;
    for (int row = 0; row < rowCount(); ++row) {
        // The cast gives null for objects of other kinds and for a null object, so both are
        // skipped; the result keeps row order.
        if (T *object = qobject_cast<T *>(this->object(row)))
            found.append(object);
    }
    return found;
}

QVector<ListenerAreaObject *> ListenerObjectsModel::listenerAreas() const
{
    return objectsOfKind<ListenerAreaObject>();
}

QVector<ListenerPosition *> ListenerObjectsModel::listenerPositions() const
{
    return objectsOfKind<ListenerPosition>();
}

QVector<ListenerAverage *> ListenerObjectsModel::listenerAverages() const
{
    return objectsOfKind<ListenerAverage>();
}

bool ListenerObjectsModel::validateAreas() const
{
    // Stops at the first area that fails; a scenario without areas passes.
    for (const ListenerAreaObject *area : listenerAreas()) {
        if (!area->validate())
            return false;
    }
    return true;
}

void ListenerObjectsModel::notifyObjRemoved(const ListenerObject *object)
{
    // The groups drop their cached member lines before the manager spreads the news, so whoever
    // reads a group in answer to it does not get the old lines.
    for (ListenerAverage *group : listenerAverages())
        group->notifyObjRemoved(object);
    dbManager()->notifyListenerObjRemoved(object);
}

void ListenerObjectsModel::setSimulation(ListenerLevelSource *simulation)
{
    // Set before the loop, so that a position asking the model for its source while connecting
    // finds the new one.
    m_simulation = simulation;
    for (ListenerPosition *position : listenerPositions())
        position->connectLevelSource();
}

} // namespace Qel
