#pragma once

// The tests' window on the steps of persistent objects and their model that only the framework itself
// calls: the friend both classes name.

#include "qel/store/abstractpersistentobject.h"
#include "qel/store/abstractpersistentobjectsmodel.h"
#include "zan/sql/sqlsingeltontable.h"

namespace Qel {

struct PersistentObjectTestAccess
{
    // A read through the text path, as the file reader and the binders make it.
    static QVariant readText(const AbstractPersistentObject &object, const QString &key) { return object.get(key); }
    // A write through the text path, as the file reader and the binders make it.
    static QVariant writeText(AbstractPersistentObject &object, const QString &key, const QVariant &value)
    {
        return object.set(key, value);
    }
    // A value put into the object's record as a file written elsewhere may hold it: past the checks of a
    // write (a place farther than an edit may put an object).
    static void holdInRecord(AbstractPersistentObject &object, const QString &key, const QVariant &value)
    {
        object.setInCache(key, value);
    }
    static void updateMainRecord(AbstractPersistentObject &object, const QSqlRecord &record)
    {
        object.updateMainRecord(record);
    }
    static void removeObjectsFromCache(AbstractPersistentObjectsModel &model, int row, int count)
    {
        model.removeObjectsFromCache(row, count);
    }
    static bool isLocked(const AbstractPersistentObject &object) { return object.isLocked(); }
    static AbstractPersistentObject::UP createObject(AbstractPersistentObjectsModel &model, const QSqlRecord &record)
    {
        return model.createObject(record);
    }
};

// Tests read and write keys as text, through the path the binders take.
inline QVariant readText(const AbstractPersistentObject &object, const QString &key)
{
    return PersistentObjectTestAccess::readText(object, key);
}
// A setting of a one-row table (the scenario's), by its column: Qel::Scenario reads typed keys only.
inline QVariant readText(const Zan::SqlSingeltonTable &table, const QString &column)
{
    return table.get(column);
}
inline QVariant writeText(AbstractPersistentObject &object, const QString &key, const QVariant &value)
{
    return PersistentObjectTestAccess::writeText(object, key, value);
}

} // namespace Qel
