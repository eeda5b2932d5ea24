/*
 * Swaps the two coordinates of an index, so proxy cell (r, c) is source cell (c, r), and keeps no
 * copy of the data. setSourceModel wires the source's structural signals to the begin and end
 * calls of the other dimension, which must stay paired. A layout change runs in two steps sharing
 * two lists: the first records where the persistent indexes point in the source, the second moves
 * them. Source parents are ignored, so only flat tables are handled.
 */
#include "zangui/models/transposingproxymodel.h"

namespace ZanGui {

namespace {

Qt::Orientation other(Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
}

} // namespace

TransposingProxyModel::TransposingProxyModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

// The whole switch sits inside one model reset, so views drop their old indexes and ask for the
// counts again. A null source is allowed and leaves an empty model.
void TransposingProxyModel::setSourceModel(QAbstractItemModel *source)
{
    beginResetModel();
    // Must come before the new source is taken: signals of the old one would otherwise go on
    // starting inserts and removals here for a model no longer shown.
    if (sourceModel())
        sourceModel()->disconnect(this);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Source rows are proxy columns and the other way round.
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertColumns({}, first, last); });
        connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertColumns(); });
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveColumns({}, first, last); });
        connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveColumns(); });
        connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        connect(source, &QAbstractItemModel::columnsInserted, this, [this] { endInsertRows(); });
        connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
        connect(source, &QAbstractItemModel::columnsRemoved, this, [this] { endRemoveRows(); });
        connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                    beginMoveColumns({}, first, last, {}, to);
                });
        connect(source, &QAbstractItemModel::rowsMoved, this, [this] { endMoveColumns(); });
        connect(source, &QAbstractItemModel::columnsAboutToBeMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                    beginMoveRows({}, first, last, {}, to);
                });
        connect(source, &QAbstractItemModel::columnsMoved, this, [this] { endMoveRows(); });
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &TransposingProxyModel::beginResetModel);
        connect(source, &QAbstractItemModel::modelReset, this, &TransposingProxyModel::endResetModel);
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                &TransposingProxyModel::onLayoutAboutToBeChanged);
        connect(source, &QAbstractItemModel::layoutChanged, this, &TransposingProxyModel::onLayoutChanged);
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
                    // Swapping keeps the corners in order: source cells (2, 1) to (2, 4) become
                    // proxy cells (1, 2) to (4, 2).
                    emit dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight), roles);
                });
        connect(source, &QAbstractItemModel::headerDataChanged, this,
                [this](Qt::Orientation orientation, int first, int last) {
                    emit headerDataChanged(other(orientation), first, last);
                });
    }
    endResetModel();
}

int TransposingProxyModel::rowCount(const QModelIndex &parent) const
{
    return sourceModel() && !parent.isValid() ? sourceModel()->columnCount() : 0;
}

int TransposingProxyModel::columnCount(const QModelIndex &parent) const
{
    return sourceModel() && !parent.isValid() ? sourceModel()->rowCount() : 0;
}

QModelIndex TransposingProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    // hasIndex tests against the swapped counts, so a negative or too large position, or a valid
    // parent, gives an invalid index.
    if (!hasIndex(row, column, parent))
        return {};
    return createIndex(row, column);
}

QModelIndex TransposingProxyModel::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex TransposingProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!sourceModel() || !proxyIndex.isValid())
        return {};
    return sourceModel()->index(proxyIndex.column(), proxyIndex.row());
}

QModelIndex TransposingProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    return index(sourceIndex.column(), sourceIndex.row());
}

QVariant TransposingProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    // The section number stays and only the orientation turns: the proxy's horizontal section 3 is
    // the source's vertical section 3.
    return sourceModel()->headerData(section, other(orientation), role);
}

void TransposingProxyModel::onLayoutAboutToBeChanged()
{
    // Sent before the list is read, because listeners may create persistent indexes in answer to
    // it, and those have to be moved too.
    emit layoutAboutToBeChanged();
    m_layoutProxyIndexes = persistentIndexList();
    m_layoutSourceIndexes.clear();
    // Kept as persistent source indexes, which follow the source's reordering; plain ones would
    // still name the old positions.
    for (const QModelIndex &proxyIndex : qAsConst(m_layoutProxyIndexes))
        m_layoutSourceIndexes.append(mapToSource(proxyIndex));
}

void TransposingProxyModel::onLayoutChanged()
{
    QModelIndexList moved;
    // If source row 0 has moved to row 3, the entry for proxy cell (1, 0) now maps to (1, 3).
    for (const QPersistentModelIndex &sourceIndex : qAsConst(m_layoutSourceIndexes))
        moved.append(mapFromSource(sourceIndex));
    // The lists match entry for entry. Views must find the indexes already moved when
    // layoutChanged reaches them.
    changePersistentIndexList(m_layoutProxyIndexes, moved);
    m_layoutProxyIndexes.clear();
    m_layoutSourceIndexes.clear();
    emit layoutChanged();
}

} // namespace ZanGui
