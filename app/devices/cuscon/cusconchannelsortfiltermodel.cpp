/*
 * Narrows the overview's channels to those the current control does not hold yet and orders them
 * by device name and address. The connection model is not the source model but a second input to
 * the filter, so its changes have to trigger a new filter run explicitly. Row numbers passed to
 * the overview are source rows; proxy rows are mapped first.
 */
#include "app/devices/cuscon/cusconchannelsortfiltermodel.h"

#include "qel/cuscon/channeloverview.h"
#include "qel/cuscon/connectionmodel.h"
#include "zan/devices/device.h"

CusConChannelSortFilterModel::CusConChannelSortFilterModel(Qel::Cus::ChannelOverview *overview, QObject *parent)
    : QSortFilterProxyModel(parent), m_overview(overview)
{
    setSourceModel(overview);
    // Without a sort call the proxy keeps the source order. Column 0 is nominal here, as lessThan
    // looks at the rows alone.
    sort(0, Qt::AscendingOrder);
    connect(overview, &QAbstractItemModel::dataChanged, this, [this] { sort(0, Qt::AscendingOrder); });
}

void CusConChannelSortFilterModel::setConnectionModel(Qel::Cus::ConnectionModel *model)
{
    for (const QMetaObject::Connection &connection : m_modelConnections)
        disconnect(connection);
    m_modelConnections.clear();
    m_connections = model;
    if (model) {
        // A removed connection makes its channel available again. When the model is destroyed, the
        // QPointer is already null as the signal arrives, so the filter then rejects every row.
        m_modelConnections = {
            connect(model, &Qel::Cus::ConnectionModel::actualDataChanged, this, &CusConChannelSortFilterModel::invalidateFilter),
            connect(model, &QAbstractItemModel::rowsRemoved, this, &CusConChannelSortFilterModel::invalidateFilter),
            connect(model, &QObject::destroyed, this, &CusConChannelSortFilterModel::invalidateFilter),
        };
    }
    invalidateFilter();
}

void CusConChannelSortFilterModel::setShowInactive(bool show)
{
    m_showInactive = show;
    invalidateFilter();
}

QList<Zan::CusConConnection> CusConChannelSortFilterModel::allConnections() const
{
    QList<Zan::CusConConnection> connections;
    for (int row = 0; row < rowCount(); ++row) {
        const int source = mapToSource(index(row, 0)).row();
        const Zan::Device *device = m_overview->deviceForRow(source);
        // Built the same way as in filterAcceptsRow, with a default id for a row without a device,
        // so both describe a row by the same connection.
        connections.append({device ? device->uniqueId() : Zan::DeviceUniqueId(), m_overview->addrForRow(source)});
    }
    return connections;
}

bool CusConChannelSortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // With no control to connect to, nothing is offered, which also leaves the picker's Add All
    // button disabled.
    if (!m_connections)
        return false;
    const Zan::Device *device = m_overview->deviceForRow(sourceRow);
    const Zan::CusConConnection connection{device ? device->uniqueId() : Zan::DeviceUniqueId(),
                                           m_overview->addrForRow(sourceRow)};
    // Tested before the activity check, so a connected channel stays hidden even when inactive
    // ones are shown.
    if (m_connections->hasConnection(connection))
        return false;
    return m_showInactive || m_overview->isActiveChannel(sourceRow);
}

bool CusConChannelSortFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const Zan::Device *a = m_overview->deviceForRow(left.row());
    const Zan::Device *b = m_overview->deviceForRow(right.row());
    const QString nameA = a ? a->name() : QString();
    const QString nameB = b ? b->name() : QString();
    // Addresses decide only between equal names. Rows without a device have an empty name and so
    // sort ahead of named devices.
    if (nameA != nameB)
        return nameA < nameB;
    return m_overview->addrForRow(left.row()) < m_overview->addrForRow(right.row());
}
