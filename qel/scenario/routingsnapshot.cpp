/*
 * Copies the ends of the routing rows in one pass and indexes them by receiving device and input
 * port, so that later lookups read no stored record.
 */
#include "qel/scenario/routingsnapshot.h"

#include "qel/scenario/routingmodel.h"
#include "qel/scenario/routingobject.h"

namespace Qel::Kep {

RoutingSnapshot::RoutingSnapshot(const RoutingModel *model)
{
    const int n = model ? model->rowCount() : 0;
    m_rows.reserve(n);
    m_firstByInput.reserve(n);
    for (int i = 0; i < n; ++i) {
        const RoutingObject *object = model->routingObject(i);
        if (!object)
            continue;
        m_rows.append(rowOf(*object));
        const Row &row = m_rows.constLast();
        // Rows whose receiving device is missing share the null device in their key.
        const QPair<const DeviceObject *, QString> input(row.inDevice, row.inPortId);
        if (!m_firstByInput.contains(input)) // the first row into an input wins
            m_firstByInput.insert(input, m_rows.size() - 1);
    }
}

RoutingSnapshot::Row RoutingSnapshot::rowOf(const RoutingObject &row)
{
    return {row.outDevice(), row.outPortId(), row.inDevice(), row.inPortId()};
}

const RoutingSnapshot::Row *RoutingSnapshot::rowByInput(const DeviceObject *device, const QString &inPortId) const
{
    const auto found = m_firstByInput.constFind({device, inPortId});
    // The stored number is a position in m_rows, not a model row, as skipped rows shift it. The
    // pointer is valid only while the snapshot lives.
    return found == m_firstByInput.constEnd() ? nullptr : &m_rows.at(*found);
}

} // namespace Qel::Kep
