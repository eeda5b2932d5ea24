/*
 * Filters the listener model down to the objects that can still join an averaging group, showing
 * just their names. The outcome depends on the group as well as on the source rows, so the filter
 * is refreshed when the group is exchanged or reports a change.
 */
#include "app/system/editors/listeneraveragememberselectionmodel.h"

#include "qel/listeners/listeneraverage.h"
#include "qel/listeners/listenerobjectsmodel.h"

namespace {

// Column of the source model, written as a number, so it has to follow any reordering there.
constexpr int NameColumn = 2;

const int registered = qRegisterMetaType<ListenerAverageMemberSelectionModel *>("ListenerAverageMemberSelectionModel*");

} // namespace

ListenerAverageMemberSelectionModel::ListenerAverageMemberSelectionModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    Q_UNUSED(registered)
}

ListenerAverageMemberSelectionModel::~ListenerAverageMemberSelectionModel() = default;

void ListenerAverageMemberSelectionModel::setWrapped(Qel::ListenerObjectsModel *model)
{
    // Setting the source again would reset the proxy and everything that listens to it.
    if (model == m_wrapped)
        return;
    m_wrapped = model;
    setSourceModel(model);
}

void ListenerAverageMemberSelectionModel::setAverage(Qel::ListenerAverage *average)
{
    if (average == m_average)
        return;
    if (m_average)
        disconnect(m_average, nullptr, this, nullptr);
    m_average = average;
    // A proxy reacts to its source model only, so a change of group needs this push, and m_average
    // must already hold the new one.
    invalidateFilter();
    if (average)
        connect(average, &Qel::ListenerAverage::somethingChanged, this,
                &ListenerAverageMemberSelectionModel::invalidateFilter);
}

bool ListenerAverageMemberSelectionModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const Qel::ListenerObject *object = m_wrapped ? m_wrapped->listenerObject(sourceRow) : nullptr;
    // Averaging groups are turned away, so a group can contain neither itself nor another group.
    // Without a group there are no candidates.
    if (!object || !m_average || qobject_cast<const Qel::ListenerAverage *>(object))
        return false;
    return !m_average->memberIds().contains(object->myId());
}

bool ListenerAverageMemberSelectionModel::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    return sourceColumn == NameColumn;
}
