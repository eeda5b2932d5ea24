#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace Qel {

// One routing row as the check sees it.
struct RoutingCheckRow
{
    int outDeviceId = 0;
    QString outPortId;
    int inDeviceId = 0;
    QString inPortId;
};

// One device with the ports it offers, in the order it offers them.
struct RoutingCheckDevice
{
    int id = 0;
    QString name;
    QStringList inputs;
    QStringList outputs;
};

enum class RoutingCheck : int {
    Complete = 0,
    // A row names a port its device lacks, or an input has no connection.
    Incomplete = 1,
    // A row names a device that does not exist, or an input has more than one connection.
    Inconsistent = 2,
};

// Every input of every device needs exactly one connection; outputs may feed any number of inputs.
// Devices in row order; every finding is logged. Linear in rows and ports.
RoutingCheck checkRouting(const QVector<RoutingCheckRow> &rows, const QVector<RoutingCheckDevice> &devices);

} // namespace Qel
