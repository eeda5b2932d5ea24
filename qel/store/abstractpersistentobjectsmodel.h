#pragma once

#include "qel/store/abstractpersistentobject.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <vector>

class QSqlQuery;
class QSqlRecord;

namespace Qel {

class ScenarioDbManager;

// The table model over one scenario table: one persistent object per row, in the order of the first
// basic column, created and dropped only here. Relays the objects' changes as objectChanged and
// dataChanged.
class AbstractPersistentObjectsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole,
        ObjectRole = Qt::UserRole + 1,
    };

    explicit AbstractPersistentObjectsModel(ScenarioDbManager *manager);
    ~AbstractPersistentObjectsModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The table, and the columns of a row that objects are made from (in that order).
    virtual QString tableName() const = 0;
    virtual QStringList basicColumns() const = 0;

    // Both save pending changes of the objects first; a failing row query throws
    // Zan::DbSelectFailed before any row changes.
    void reload();
    void updateCache();
    // Adds a row in a transaction: insert prepares and runs the statements and answers the new id;
    // onId runs before the model holds the row, onObject with its object after. -1 on failure.
    int addObjectTransaction(const std::function<int(QSqlQuery &)> &insert,
                             const std::function<void(AbstractPersistentObject *)> &onObject = {},
                             const std::function<void(int)> &onId = {});
    void forceSaveAllObjects();
    // Each object forgets its unsaved changes (see AbstractPersistentObject).
    void discardPendingChanges();

    AbstractPersistentObject *object(int row) const;
    int idByRow(int row) const;
    int rowById(int id) const;
    QSqlDatabase db() const;
    int fileVersion() const;
    ScenarioDbManager *dbManager() const { return m_manager; }

    // The object of the index as class T; null when the index has none or one of another class.
    template <class T>
    static T *fromIdx(const QModelIndex &index)
    {
        return qobject_cast<T *>(index.data(ObjectRole).value<AbstractPersistentObject *>());
    }

signals:
    void objectChanged(int row, const QString &field);

protected:
    // The extension points, as QSqlTableModel's: the object of a row (the class may depend on the
    // row), and the work after every reload.
    virtual AbstractPersistentObject::UP createObject(const QSqlRecord &record) = 0;
    virtual void postReloadInitHook();
    // Whether a stored row becomes an object (every row by default). A model over part of its table, as
    // the check of a file that looks at some kinds only, says no to the rest: they are read and counted
    // as read, but no object is made of them and no warning given.
    virtual bool makesObjectOf(const QSqlRecord &record) const;

private:
    // The tests' window on the internal steps (tests/support/persistentobjectaccess.h).
    friend struct PersistentObjectTestAccess;

    AbstractPersistentObject::UP createAndConnectObject(const QSqlRecord &record);
    // The object of a stored row; null, with a warning, when the row makes none.
    AbstractPersistentObject::UP objectOfStoredRow(const QSqlRecord &record);
    // Makes, and drops, the object of a row just inserted; throws when it cannot be made.
    void checkObjectCanBeMade(int id);
    // The number of objects inserted: rows that make none are left out.
    int insertObjectsIntoCache(QSqlQuery &query, int row, int queryPosition, int count);
    void removeObjectsFromCache(int row, int count);
    QSqlQuery selectRows() const;
    void releaseObjects(int first, int count);
    // The slot of a row in m_objects, and the gap's moves: see m_gapAt.
    std::size_t slotOf(int row) const;
    void moveGapTo(int row);
    void widenGapTo(std::size_t size);
    void closeGap();
    // Saves what the objects still hold unsaved, so that rereading the rows loses nothing.
    void savePendingChanges();
    void relayChange(int id, const QString &key);

    ScenarioDbManager *m_manager;
    std::vector<AbstractPersistentObject::UP> m_objects;
    // Empty slots at m_gapAt that belong to no row: a refresh removes and inserts rows at the gap as it
    // walks down the table, which moves each kept object once; an erase per removed block moved every
    // object behind it and made a refresh after scattered deletions quadratic. Rows from m_gapAt on sit
    // m_gapSize slots further on.
    std::size_t m_gapAt = 0;
    std::size_t m_gapSize = 0;
    // Id to row, rebuilt on the next lookup after rows came or went.
    mutable QHash<int, int> m_rowOfId;
    mutable bool m_rowOfIdStale = true;
};

} // namespace Qel

