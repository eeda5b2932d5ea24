/*
 * Judges whether a set of routing rows connects the given devices properly, in two passes. The
 * first resolves the devices and ports of each row and counts connections per input; the second
 * compares those counts with the inputs the devices offer. A result of Incomplete is remembered
 * while the search goes on, whereas Inconsistent ends it at once, since nothing found later could
 * be worse.
 */
#include "qel/scenario/routingcheck.h"

#include "qel/logging.h"

#include <QHash>
#include <QPair>

namespace Qel {

RoutingCheck checkRouting(const QVector<RoutingCheckRow> &rows, const QVector<RoutingCheckDevice> &devices)
{
    QHash<int, const RoutingCheckDevice *> byId;
    byId.reserve(devices.size());
    // The map points into the caller's vector, which stays unchanged during the check. Of two
    // devices with the same id the later one is found.
    for (const RoutingCheckDevice &device : devices)
        byId.insert(device.id, &device);

    RoutingCheck result = RoutingCheck::Complete;
    // Connections per input, counted in one pass instead of every input against every row.
    QHash<QPair<int, QString>, int> connections;
    connections.reserve(rows.size());
    for (const RoutingCheckRow &row : rows) {
        const RoutingCheckDevice *in = byId.value(row.inDeviceId);
        if (!in) {
            qCDebug(lcScenario) << "Routing misses in-device:" << row.inDeviceId;
            return RoutingCheck::Inconsistent;
        }
        const RoutingCheckDevice *out = byId.value(row.outDeviceId);
        if (!out) {
            qCDebug(lcScenario) << "Routing misses out-device:" << row.outDeviceId;
            return RoutingCheck::Inconsistent;
        }
        if (!in->inputs.contains(row.inPortId)) {
            qCDebug(lcScenario) << "Routing to non-existent in-port:" << row.inPortId;
            result = RoutingCheck::Incomplete;
        }
        if (!out->outputs.contains(row.outPortId)) {
            qCDebug(lcScenario) << "Routing to non-existent out-port:" << row.outPortId;
            result = RoutingCheck::Incomplete;
        }
        // Rows naming a port the device lacks are counted too, without effect, as the second pass
        // asks only for offered inputs.
        ++connections[qMakePair(row.inDeviceId, row.inPortId)];
    }

    for (const RoutingCheckDevice &device : devices) {
        for (const QString &input : device.inputs) {
            // An input no row mentions yields 0. Two rows to one input yield 2 and return
            // Inconsistent, even if Incomplete was noted before.
            const int count = connections.value(qMakePair(device.id, input));
            if (count > 1) {
                qCDebug(lcScenario) << "Non-unique routing for:" << device.name << input << "(count=" << count << ")";
                return RoutingCheck::Inconsistent;
            }
            if (count == 0) {
                qCDebug(lcScenario) << "Missing routing for:" << device.name << input;
                result = RoutingCheck::Incomplete;
            }
        }
    }
    return result;
}

} // namespace Qel
