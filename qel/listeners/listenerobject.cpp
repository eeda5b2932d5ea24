/*
 * Implements what positions, areas and groups have in common: typed access to the row's stored
 * fields, and its reading, saving and deletion in the listener table. Values go through the base's
 * get and set by field key, and the field table settles which columns a file version has. Removal
 * ends by telling the model, which passes the news on to the groups.
 */
#include "qel/listeners/listenerobject.h"

#include "qel/listeners/listenerfieldkeys.h"
#include "qel/listeners/listenerfields.h"
#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/store/apoactionmanager.h"
#include "qel/store/commonfieldkeys.h"
#include "qel/store/fieldspec.h"
#include "qel/store/sqlfunctions.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlQuery>

namespace Qel {

namespace {

constexpr auto &Fields = ListenerFieldTable;

} // namespace

FieldTable ListenerObject::fields()
{
    return Fields;
}

const FieldSpec *ListenerObject::fieldSpec(const QString &key) const
{
    return fields().find(key);
}

ListenerObject::ListenerObject(ListenerObjectsModel *model, const QSqlRecord &record)
    : AbstractPersistentObject(model, record)
    , m_model(model)
{
}

ListenerObject::~ListenerObject() = default;

QVector3D ListenerObject::pos() const
{
    return QVector3D(float(get(ListenerField::PosX)), float(get(ListenerField::PosY)),
                     float(get(ListenerField::PosZ)));
}

Kep::ListenerObjectType ListenerObject::type() const
{
    return Kep::ListenerObjectType(get(ListenerField::ObjectType));
}

QColor ListenerObject::colour() const
{
    return QColor(get(CommonField::Colour));
}

// Stored as the text #rrggbb, so any alpha value of the colour is lost.
void ListenerObject::setColour(const QColor &colour)
{
    set(CommonField::Colour, colour.name());
}

bool ListenerObject::isComputed() const
{
    return get(ListenerField::IsComputed);
}

QSqlRecord ListenerObject::record()
{
    return recordForTable(QString());
}

QList<QAction *> ListenerObject::actions() const
{
    if (!m_actions) {
        // The cast is needed because this method is const while the manager is given a changeable
        // object.
        m_actions = new APOActionManager(const_cast<ListenerObject *>(this));
        m_actions->addAction(ListenerField::IsComputed,
                             QCoreApplication::translate("Qel::ListenerObject", "Compute Field in Simulation"));
    }
    return m_actions->actions().toList();
}

QStringList ListenerObject::columns(int fileVersion)
{
    return fields().columns(ListenerTableName, fileVersion);
}

void ListenerObject::removeFromDb()
{
    QSqlQuery query(db());
    // The table name is put into the text because a placeholder can stand only for a value; the id
    // is bound.
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE id=?;").arg(tableName()));
    query.addBindValue(myId());
    execOrThrow(query);
}

void ListenerObject::save()
{
    sqlUpdateRecord(db(), recordForTable(QString()), tableName());
}

QSqlRecord ListenerObject::selectRecord(const QString &prefix) const
{
    // The empty prefix means the object's own row; any other gets an empty record here.
    if (!prefix.isEmpty())
        return QSqlRecord();
    return sqlSelectRecord(db(), tableName(), columns(fileVersion()), myId());
}

QStringList ListenerObject::fieldsAffectedBy(const QString &) const
{
    return {};
}

void ListenerObject::finishRemove()
{
    m_model->notifyObjRemoved(this);
}

bool ListenerObject::hasSamples() const
{
    return true;
}

QSqlRecord ListenerObject::keptRecord(const QString &prefix) const
{
    // The base keeps records in a cache that a read fills; reading through it changes no value.
    return const_cast<ListenerObject *>(this)->recordForTable(prefix);
}

QDebug operator<<(QDebug debug, const ListenerObject *object)
{
    // Restores the caller's spacing on return, since nospace() would otherwise stay in force on
    // the stream.
    QDebugStateSaver saver(debug);
    debug.nospace();
    if (!object)
        return debug << "ListenerObject(0)";
    return debug << object->metaObject()->className() << "(#" << object->myId() << ",name="
                 << object->get(CommonField::Name) << ")";
}

} // namespace Qel
