/*
 * Joins two filtered models into one flat list: with n systems, rows 0 to n - 1 are loudspeaker
 * systems and the rows from n on are listener positions. It stores no rows of its own: reads go to
 * the source models, and the sources' signals are passed on with the positions' rows moved by n.
 * As n is asked for anew each time, nothing has to be updated here when a system comes or goes.
 */
#include "app/system/views/sideviewobjectsmodel.h"

#include "qel/scenario/filtermodellistenerpositions.h"
#include "qel/scenario/filtermodelloudspeakersystems.h"
#include "qel/store/abstractpersistentobject.h"

namespace {

// The name column of both object models, and their object role.
constexpr int NameColumn = 2;
constexpr int SourceObjectRole = Qt::UserRole + 2;

} // namespace

SideViewObjectsModel::SideViewObjectsModel(Qel::DevicesModel *devices, Qel::ListenerObjectsModel *listenerObjects,
                                           QObject *parent)
    : QAbstractListModel(parent)
    , loudspeakerSystems(new Qel::FilterModelLoudspeakerSystems(devices, this))
    , listenerPositions(new Qel::FilterModelListenerPositions(listenerObjects, this))
{
    forward(loudspeakerSystems, false);
    forward(listenerPositions, true);
}

SideViewObjectsModel::~SideViewObjectsModel() = default;

// With 3 systems, a change in position row 1 is reported as row 4; once a fourth system is in, as
// row 5.
int SideViewObjectsModel::shift(bool shifted) const
{
    return shifted ? loudspeakerSystems->rowCount() : 0;
}

// The listener positions follow the systems: their rows move by the systems' count.
void SideViewObjectsModel::forward(QAbstractItemModel *source, bool shifted)
{
    // Begin and end hang on the source's own pair of signals, because rowCount() asks the sources:
    // it must still give the old count at begin and the new one at end.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, shifted](const QModelIndex &, int first, int last) {
                beginInsertRows(QModelIndex(), first + shift(shifted), last + shift(shifted));
            });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, shifted](const QModelIndex &, int first, int last) {
                beginRemoveRows(QModelIndex(), first + shift(shifted), last + shift(shifted));
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this, shifted](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
                emit dataChanged(index(topLeft.row() + shift(shifted)), index(bottomRight.row() + shift(shifted)),
                                 roles);
            });
}

int SideViewObjectsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return loudspeakerSystems->rowCount() + listenerPositions->rowCount();
}

QVariant SideViewObjectsModel::data(const QModelIndex &index, int role) const
{
    const int n = loudspeakerSystems->rowCount();
    // With 3 systems, row 4 reads position row 1. An invalid index has row -1, which goes to the
    // systems' model, finds no index there and ends as an empty QVariant.
    const QModelIndex source = index.row() < n ? loudspeakerSystems->index(index.row(), NameColumn)
                                               : listenerPositions->index(index.row() - n, NameColumn);
    if (!source.isValid())
        return QVariant();
    return source.data(role == Qt::UserRole ? SourceObjectRole : role);
}

int SideViewObjectsModel::sectionTypeForRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return None;
    return row >= loudspeakerSystems->rowCount() ? ListenerPosition : LoudspeakerSystem;
}

int SideViewObjectsModel::rowForObject(const Qel::AbstractPersistentObject *object) const
{
    if (!object)
        return -1;
    // A linear search that fetches each row's object through data(), so its cost grows with the
    // number of systems and positions.
    for (int row = 0; row < rowCount(); ++row)
        if (qvariant_cast<QObject *>(data(index(row), Qt::UserRole)) == static_cast<const QObject *>(object))
            return row;
    return -1;
}
