/*
 * Filters the merged preset list by state and turns a visible row back into a slot with its
 * components. The typed source pointer is kept beside the proxy's own because the state and
 * completeness checks are not part of the generic model interface.
 */
#include "app/devices/firmware/inconsistentpresetsbystatemodel.h"

InconsistentPresetsByStateModel::InconsistentPresetsByStateModel(InconsistentPresetListModel *source, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    Q_ASSERT(source);
    setSourceModel(source);
}

void InconsistentPresetsByStateModel::setStatesToShow(const QVector<InconsistentPresetListModel::ExtPresetState> &states)
{
    m_states = states;
    invalidateFilter();
}

Qel::PresetMultiLocation InconsistentPresetsByStateModel::presetLocationForRow(int proxyRow) const
{
    // Reading through the proxy's own index maps the row to the source, where its number can
    // differ.
    const QModelIndex cell = index(proxyRow, 0);
    const auto slot = cell.data(InconsistentPresetListModel::SlotIndexRole).value<Zan::PresetInfoList::Index>();
    const auto components = cell.data(InconsistentPresetListModel::ComponentsRole).value<QVector<int>>();
    return {slot, m_source->isComplete(components) ? QVector<int>() : components};
}

bool InconsistentPresetsByStateModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return m_states.contains(m_source->stateForRow(sourceRow));
}
