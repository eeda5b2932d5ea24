/*
 * Shifts row numbers by a fixed n: proxy rows 0 to n - 1 are the extra rows, answered by the
 * subclass, and a proxy row r from n on stands for source row r - n. The constructor passes the
 * source's change signals on with that shift, the "about to" signals opening a change that their
 * partners close. A layout change does not say which row went where, so persistent indexes are
 * kept in source terms before it and mapped back after it.
 */
#include "zangui/delegates/abstractextrarowproxymodel.h"

namespace ZanGui {

AbstractExtraRowProxyModel::AbstractExtraRowProxyModel(int nExtraRows, QAbstractItemModel *source, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_nExtraRows(nExtraRows)
{
    setSourceModel(source);
    const int n = m_nExtraRows;
    // The source reports its own row numbers: with one extra row, inserting source rows 2 to 3 is
    // announced as proxy rows 3 to 4.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, n](const QModelIndex &, int first, int last) { beginInsertRows({}, first + n, last + n); });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, n](const QModelIndex &, int first, int last) { beginRemoveRows({}, first + n, last + n); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    // Without these a view over the proxy would keep pointing at the old rows after a source sort or move.
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this, n](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                // The destination is the row the block goes in front of, counted before the move,
                // so it shifts too: with n = 1, source row 0 moved before row 3 becomes row 1
                // moved before row 4.
                beginMoveRows({}, first + n, last + n, {}, destination + n);
            });
    connect(source, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
            &AbstractExtraRowProxyModel::onLayoutAboutToBeChanged);
    connect(source, &QAbstractItemModel::layoutChanged, this, &AbstractExtraRowProxyModel::onLayoutChanged);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
                emit dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight), roles);
            });
}

QModelIndex AbstractExtraRowProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    // A valid parent has no rows here, so this turns away child indexes as well as rows and
    // columns out of range.
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column);
}

QModelIndex AbstractExtraRowProxyModel::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex AbstractExtraRowProxyModel::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

bool AbstractExtraRowProxyModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

int AbstractExtraRowProxyModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->rowCount() + m_nExtraRows;
}

int AbstractExtraRowProxyModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->columnCount();
}

QVariant AbstractExtraRowProxyModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.row() < m_nExtraRows)
        return dataForExtraRow(index, role);
    return QAbstractProxyModel::data(index, role);
}

QModelIndex AbstractExtraRowProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    // With two extra rows, proxy row 1 has no source index and proxy row 5 gives source row 3.
    if (!proxyIndex.isValid() || proxyIndex.row() < m_nExtraRows || !sourceModel())
        return {};
    return sourceModel()->index(proxyIndex.row() - m_nExtraRows, proxyIndex.column());
}

QModelIndex AbstractExtraRowProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    return index(sourceIndex.row() + m_nExtraRows, sourceIndex.column());
}

void AbstractExtraRowProxyModel::onLayoutAboutToBeChanged()
{
    // Emitted first: listeners may create persistent indexes in answer, and the list read below
    // must include them.
    emit layoutAboutToBeChanged();
    m_layoutProxyIndexes.clear();
    m_layoutSourceIndexes.clear();
    for (const QModelIndex &proxyIndex : persistentIndexList()) {
        // Extra rows keep their place, so their persistent indexes stay valid unchanged.
        if (proxyIndex.row() < m_nExtraRows)
            continue;
        m_layoutProxyIndexes.append(proxyIndex);
        m_layoutSourceIndexes.append(QPersistentModelIndex(mapToSource(proxyIndex)));
    }
}

void AbstractExtraRowProxyModel::onLayoutChanged()
{
    QModelIndexList moved;
    moved.reserve(m_layoutSourceIndexes.size());
    // The source has updated these by now; one whose row is gone is invalid and makes the proxy's
    // index invalid too.
    for (const QPersistentModelIndex &source : qAsConst(m_layoutSourceIndexes))
        moved.append(mapFromSource(source));
    changePersistentIndexList(m_layoutProxyIndexes, moved);
    m_layoutProxyIndexes.clear();
    m_layoutSourceIndexes.clear();
    emit layoutChanged();
}

} // namespace ZanGui
