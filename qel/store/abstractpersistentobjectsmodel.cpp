#include "qel/store/abstractpersistentobjectsmodel.h"

#include "qel/logging.h"
#include "qel/store/forcedsaverecord.h"
#include "qel/store/matchingblocks_p.h"
#include "qel/store/readprogress.h"
#include "qel/store/scenariodbmanager.h"
#include "zan/common/exception.h"
#include "zan/sql/sql.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Qel {

AbstractPersistentObjectsModel::AbstractPersistentObjectsModel(ScenarioDbManager *manager)
    : QAbstractTableModel(manager)
    , m_manager(manager)
{
}

AbstractPersistentObjectsModel::~AbstractPersistentObjectsModel()
{
    // The objects are this model's children and go with them in a moment: a deferred deletion each would
    // only be taken back at each one's deletion, every time by a search of the whole posted-event queue.
    for (AbstractPersistentObject::UP &o : m_objects)
        if (o)
            AbstractPersistentObject::retire(o.release());
}

int AbstractPersistentObjectsModel::rowCount(const QModelIndex &) const
{
    return int(m_objects.size() - m_gapSize);
}

QVariant AbstractPersistentObjectsModel::data(const QModelIndex &index, int role) const
{
    AbstractPersistentObject *rowObject = object(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (!rowObject) {
            qCWarning(lcScenario) << "Failed finding data for index" << index << ", role" << role;
            return QVariant();
        }
        return rowObject->getByColId(index.column());
    case IdRole:
        return rowObject ? rowObject->myId() : -1;
    case ObjectRole:
        return QVariant::fromValue(rowObject);
    default:
        return QVariant();
    }
}

void AbstractPersistentObjectsModel::postReloadInitHook() {}

bool AbstractPersistentObjectsModel::makesObjectOf(const QSqlRecord &) const
{
    return true;
}

QSqlQuery AbstractPersistentObjectsModel::selectRows() const
{
    const QStringList columns = basicColumns();
    Q_ASSERT(!columns.isEmpty() && Zan::Sql::isPlainIdentifier(tableName()));
    QSqlQuery query(db());
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3;")
                        .arg(columns.join(QStringLiteral(", ")), tableName(), columns.first())))
        throw Zan::DbSelectFailed(query.lastQuery() + QStringLiteral(" -> ") + query.lastError().text());
    return query;
}

std::size_t AbstractPersistentObjectsModel::slotOf(int row) const
{
    return std::size_t(row) < m_gapAt ? std::size_t(row) : std::size_t(row) + m_gapSize;
}

void AbstractPersistentObjectsModel::moveGapTo(int row)
{
    const auto to = std::size_t(row);
    if (m_gapSize == 0) {
        m_gapAt = to;
        return;
    }
    for (; m_gapAt > to; --m_gapAt)
        m_objects[m_gapAt - 1 + m_gapSize] = std::move(m_objects[m_gapAt - 1]);
    for (; m_gapAt < to; ++m_gapAt)
        m_objects[m_gapAt] = std::move(m_objects[m_gapAt + m_gapSize]);
}

void AbstractPersistentObjectsModel::widenGapTo(std::size_t size)
{
    if (m_gapSize >= size)
        return;
    // Widened by at least half the table, so that many insertions in one refresh move the rows behind
    // the gap a few times only.
    const std::size_t added = std::max(size - m_gapSize, m_objects.size() / 2 + 16);
    std::vector<AbstractPersistentObject::UP> empty;
    empty.reserve(added);
    for (std::size_t k = 0; k < added; ++k)
        empty.emplace_back(nullptr, nullptr);
    m_objects.insert(m_objects.begin() + std::ptrdiff_t(m_gapAt + m_gapSize), std::make_move_iterator(empty.begin()),
                     std::make_move_iterator(empty.end()));
    m_gapSize += added;
}

void AbstractPersistentObjectsModel::closeGap()
{
    const auto at = m_objects.begin() + std::ptrdiff_t(m_gapAt);
    m_objects.erase(at, at + std::ptrdiff_t(m_gapSize));
    m_gapAt = 0;
    m_gapSize = 0;
}

void AbstractPersistentObjectsModel::releaseObjects(int first, int count)
{
    closeGap();
    // First to last, through the deleters: rows are made in order, so the deletions come in the order
    // the objects joined the model's children, and each one finds itself at the front of that list
    // (QObject searches it from the front; last to first made a clear quadratic).
    for (int k = 0; k < count; ++k)
        m_objects[size_t(first + k)].reset();
    m_objects.erase(m_objects.begin() + first, m_objects.begin() + first + count);
    m_rowOfIdStale = true;
}

void AbstractPersistentObjectsModel::savePendingChanges()
{
    for (const auto &o : m_objects)
        if (o && o->hasPendingChanges())
            o->saveTransaction();
}

void AbstractPersistentObjectsModel::reload()
{
    savePendingChanges();
    QSqlQuery query = selectRows();
    beginResetModel();
    try {
        releaseObjects(0, rowCount());
        while (query.next()) {
            const QSqlRecord record = query.record();
            if (makesObjectOf(record)) {
                if (AbstractPersistentObject::UP made = objectOfStoredRow(record))
                    m_objects.push_back(std::move(made));
            }
            ReadProgressWatch::noteRowRead();
        }
        m_rowOfIdStale = true;
        postReloadInitHook();
    } catch (...) {
        m_rowOfIdStale = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

void AbstractPersistentObjectsModel::updateCache()
{
    savePendingChanges();
    QSqlQuery query = selectRows();
    QVector<int> newIds;
    QHash<int, QSqlRecord> newRecords;
    while (query.next()) {
        const QSqlRecord record = query.record();
        const int id = record.value(0).toInt();
        newIds.append(id);
        newRecords.insert(id, record);
    }
    QVector<int> oldIds;
    oldIds.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        oldIds.append(object(row)->myId());

    const auto gapClosed = qScopeGuard([this] { closeGap(); });

    int oldReached = 0;
    int newReached = 0;
    int rowReached = 0;
    for (const MatchingBlock &block : matchingBlocks(oldIds, newIds)) {
        if (block.oldStart > oldReached)
            removeObjectsFromCache(rowReached, block.oldStart - oldReached);
        int inserted = 0;
        if (block.newStart > newReached)
            inserted = insertObjectsIntoCache(query, rowReached, newReached, block.newStart - newReached);
        rowReached += inserted + block.length;
        newReached = block.newStart + block.length;
        oldReached = block.oldStart + block.length;
    }
    closeGap();

    for (int id : qAsConst(oldIds)) {
        const auto found = newRecords.constFind(id);
        if (found == newRecords.cend())
            continue;
        if (AbstractPersistentObject *o = object(rowById(id)))
            o->updateMainRecord(*found);
    }
}

int AbstractPersistentObjectsModel::addObjectTransaction(const std::function<int(QSqlQuery &)> &insert,
                                                         const std::function<void(AbstractPersistentObject *)> &onObject,
                                                         const std::function<void(int)> &onId)
{
    QSqlDatabase database = db();
    if (!database.transaction()) {
        qCCritical(lcScenario) << "Add op failed:" << database.lastError().text();
        return -1;
    }
    ScenarioDbManager::TransitionLock lock(m_manager);
    // Changes flushed into a transaction that is then rolled back are pending again afterwards.
    const ForcedSaveRecord flushed;
    int newId = -1;
    try {
        forceSaveAllObjects();
        QSqlQuery query(database);
        newId = insert(query);
        // Rows that make no object are never committed: the model would leave them out for good.
        checkObjectCanBeMade(newId);
    } catch (const Zan::Exception &e) {
        qCCritical(lcScenario) << "Add op failed:" << e.what();
        database.rollback();
        flushed.pendAgain();
        return -1;
    } catch (...) {
        database.rollback();
        flushed.pendAgain();
        throw;
    }
    if (!database.commit()) {
        qCCritical(lcScenario) << "Add obj commit failed:" << database.lastError().text();
        database.rollback();
        flushed.pendAgain();
        return -1;
    }
    if (onId)
        onId(newId);
    updateCache();
    AbstractPersistentObject *added = object(rowById(newId));
    if (onObject)
        onObject(added);
    return newId;
}

AbstractPersistentObject::UP AbstractPersistentObjectsModel::objectOfStoredRow(const QSqlRecord &record)
{
    try {
        return createAndConnectObject(record);
    } catch (const Zan::Exception &e) {
        // One row that contradicts what its object needs must not keep the rest of the scenario out.
        qCWarning(lcScenario).noquote() << "Skipping row" << record.value(0).toString() << "of" << tableName()
                                        << "that makes no object:" << e.message();
        return AbstractPersistentObject::UP(nullptr, nullptr);
    }
}

void AbstractPersistentObjectsModel::checkObjectCanBeMade(int id)
{
    // The model's object is made after the commit, once onId has run: what it finds at construction
    // may differ, but a row that contradicts what its object needs shows here.
    QSqlQuery rows = selectRows();
    while (rows.next()) {
        if (rows.value(0).toInt() == id) {
            createObject(rows.record());
            return;
        }
    }
}

AbstractPersistentObject::UP AbstractPersistentObjectsModel::createAndConnectObject(const QSqlRecord &record)
{
    AbstractPersistentObject::UP created = createObject(record);
    AbstractPersistentObject *o = created.get();
    const int id = o->myId();
    connect(o, &AbstractPersistentObject::somethingChanged, this, [this, o, id](const QString &key) {
        const int row = rowById(id);
        // An object whose row left the model (or was made again) speaks for no row.
        if (row < 0 || object(row) != o)
            return;
        emit objectChanged(row, key);
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    return created;
}

int AbstractPersistentObjectsModel::insertObjectsIntoCache(QSqlQuery &query, int row, int queryPosition, int count)
{
    if (count <= 0)
        return 0;
    // Made before the insertion begins, so that a factory that throws leaves the model as it was.
    std::vector<AbstractPersistentObject::UP> made;
    made.reserve(size_t(count));
    query.seek(queryPosition);
    for (int k = 0; k < count; ++k) {
        const QSqlRecord record = query.record();
        if (makesObjectOf(record)) {
            if (AbstractPersistentObject::UP object = objectOfStoredRow(record))
                made.push_back(std::move(object));
        }
        query.next();
    }
    if (made.empty())
        return 0;
    moveGapTo(row);
    widenGapTo(made.size());
    beginInsertRows(QModelIndex(), row, row + int(made.size()) - 1);
    for (AbstractPersistentObject::UP &object : made)
        m_objects[m_gapAt++] = std::move(object);
    m_gapSize -= made.size();
    m_rowOfIdStale = true;
    endInsertRows();
    return int(made.size());
}

void AbstractPersistentObjectsModel::removeObjectsFromCache(int row, int count)
{
    if (count <= 0)
        return;
    moveGapTo(row);
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // First to last, through the deleters (see releaseObjects); their slots join the gap.
    for (std::size_t k = 0; k < std::size_t(count); ++k)
        m_objects[m_gapAt + m_gapSize + k].reset();
    m_gapSize += std::size_t(count);
    m_rowOfIdStale = true;
    endRemoveRows();
}

void AbstractPersistentObjectsModel::forceSaveAllObjects()
{
    for (const auto &o : m_objects)
        if (o)
            o->forceSave();
}

void AbstractPersistentObjectsModel::discardPendingChanges()
{
    for (const auto &o : m_objects)
        if (o)
            o->discardPendingChanges();
}

AbstractPersistentObject *AbstractPersistentObjectsModel::object(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_objects[slotOf(row)].get();
}

int AbstractPersistentObjectsModel::idByRow(int row) const
{
    const AbstractPersistentObject *o = object(row);
    return o ? o->myId() : -1;
}

int AbstractPersistentObjectsModel::rowById(int id) const
{
    if (m_rowOfIdStale) {
        m_rowOfId.clear();
        m_rowOfId.reserve(rowCount());
        // The first row of an id wins, as a search from the top would find it.
        for (int row = rowCount() - 1; row >= 0; --row)
            m_rowOfId.insert(object(row)->myId(), row);
        m_rowOfIdStale = false;
    }
    return m_rowOfId.value(id, -1);
}

QSqlDatabase AbstractPersistentObjectsModel::db() const
{
    return m_manager ? m_manager->database() : QSqlDatabase();
}

int AbstractPersistentObjectsModel::fileVersion() const
{
    return m_manager ? m_manager->getFileVersion() : 0;
}

} // namespace Qel
