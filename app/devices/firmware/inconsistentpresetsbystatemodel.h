#pragma once

#include "app/devices/firmware/inconsistentpresetlistmodel.h"
#include "qel/sync/presetmultilocation.h"

#include <QSortFilterProxyModel>

// The merged presets in some states only: the repair's kept or removed presets. Shows nothing until told
// which states to show.
class InconsistentPresetsByStateModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    InconsistentPresetsByStateModel(InconsistentPresetListModel *source, QObject *parent = nullptr);

    void setStatesToShow(const QVector<InconsistentPresetListModel::ExtPresetState> &states);
    // The row's slot on the components that hold it; no components when all do.
    Qel::PresetMultiLocation presetLocationForRow(int proxyRow) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    InconsistentPresetListModel *m_source;
    QVector<InconsistentPresetListModel::ExtPresetState> m_states;
};
