#include "qel/listeners/listenerobject.h"

#include "qel/listeners/listenerobjectsmodel.h"
#include "qel/store/scenarioschema.h"
#include "qel/store/sqlfunctions.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QSqlQuery>

namespace Qel {

ListenerObject::ListenerObject(ListenerObjectsModel *model, const QSqlRecord &record)
    : AbstractPersistentObject(model, record)
    , m_model(model)
    , m_computeAction(new QAction(QCoreApplication::translate("Qel::ListenerObject", "Compute Field in Simulation"), this))
{
    m_computeAction->setCheckable(true);
    m_computeAction->setChecked(get(QStringLiteral("is_computed")).toBool());
    connect(m_computeAction, &QAction::toggled, this, [this](bool checked) {
        if (get(QStringLiteral("is_computed")).toBool() != checked)
            set(QStringLiteral("is_computed"), checked ? 1 : 0);
    });
    connect(this, &AbstractPersistentObject::somethingChanged, this, [this](const QString &key) {
        if (key == QLatin1String("is_computed"))
            m_computeAction->setChecked(get(key).toBool());
    });
}

ListenerObject::~ListenerObject() = default;

QVector3D ListenerObject::pos() const
{
    return QVector3D(get(QStringLiteral("pos_x")).toFloat(), get(QStringLiteral("pos_y")).toFloat(),
                     get(QStringLiteral("pos_z")).toFloat());
}

Kep::ListenerObjectType ListenerObject::type() const
{
    return Kep::ListenerObjectType(get(QStringLiteral("object_type")).toInt());
}

QColor ListenerObject::colour() const
{
    return QColor(get(QStringLiteral("colour")).toString());
}

void ListenerObject::setColour(const QColor &colour)
{
    set(QStringLiteral("colour"), colour.name());
}

bool ListenerObject::isComputed() const
{
    return get(QStringLiteral("is_computed")).toBool();
}

QSqlRecord ListenerObject::record()
{
    return recordForTable(QString());
}

QList<QAction *> ListenerObject::actions() const
{
    return {m_computeAction};
}

QStringList ListenerObject::columns(int fileVersion)
{
    return scenarioColumnsForVersion(QStringLiteral("listener_object"), fileVersion);
}

void ListenerObject::removeFromDb()
{
    QSqlQuery query(db());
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
    QDebugStateSaver saver(debug);
    debug.nospace();
    if (!object)
        return debug << "ListenerObject(0)";
    return debug << object->metaObject()->className() << "(#" << object->myId() << ",name="
                 << object->get(QStringLiteral("name")).toString() << ")";
}

} // namespace Qel
