#pragma once

// The field table of a connection's row and the column positions made of it, which the connection and
// the routing model share: the model's columns are the row's, in the table's order.

#include "qel/scenario/fieldkeys.h"

#include <iterator>

namespace Qel {

inline constexpr char RoutingTableName[] = "routing";

// Every change of a connection reaches the simulation (the signal filter watches the whole model).
inline constexpr FieldSpec RoutingFieldTable[] = {
    {"id", RoutingTableName, FieldType::Int, "", 0, AudioField, nullptr},
    fieldRow(RoutingField::OutDeviceId, RoutingTableName, "", 0, AudioField),
    fieldRow(RoutingField::OutPortId, RoutingTableName, "", 0, AudioField),
    fieldRow(RoutingField::InDeviceId, RoutingTableName, "", 0, AudioField),
    fieldRow(RoutingField::InPortId, RoutingTableName, "", 0, AudioField),
    fieldRow(RoutingField::ConnectionType, RoutingTableName, "", 0, AudioField),
};

enum RoutingColumn {
    OutDeviceColumn = columnOf(RoutingFieldTable, RoutingField::OutDeviceId),
    OutPortColumn = columnOf(RoutingFieldTable, RoutingField::OutPortId),
    InDeviceColumn = columnOf(RoutingFieldTable, RoutingField::InDeviceId),
    InPortColumn = columnOf(RoutingFieldTable, RoutingField::InPortId),
    // The model's remove button, after the stored columns.
    RoutingButtonColumn = int(std::size(RoutingFieldTable)),
};

} // namespace Qel
