#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

namespace Qel {

class DeviceObject;
class RoutingModel;
class RoutingObject;

namespace Kep {

// The ends of every routing row, read once. A build asks for the rows' devices and ports again and again
// (the row into each input of every system, then every row's connections), and each ask reads the row's
// stored record by column name. It holds what the rows held when it was made, so keep it only while the
// scenario cannot change (one step of the GUI thread, as one build's wiring).
class RoutingSnapshot
{
public:
    struct Row
    {
        DeviceObject *outDevice = nullptr; // null when the devices model has no such device
        QString outPortId;
        DeviceObject *inDevice = nullptr;
        QString inPortId;
    };

    // No rows without a model.
    explicit RoutingSnapshot(const RoutingModel *model);

    // What the row's accessors give.
    static Row rowOf(const RoutingObject &row);

    // In the model's row order; rows that are no routing objects are left out.
    const QVector<Row> &rows() const { return m_rows; }
    // The first row into that input of the device, as RoutingModel::routingObjectByInput finds it; null
    // when none.
    const Row *rowByInput(const DeviceObject *device, const QString &inPortId) const;

private:
    QVector<Row> m_rows;
    QHash<QPair<const DeviceObject *, QString>, int> m_firstByInput;
};

} // namespace Kep
} // namespace Qel
