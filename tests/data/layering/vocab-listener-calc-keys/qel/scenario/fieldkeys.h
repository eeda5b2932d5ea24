#pragma once

namespace Qel {

namespace RoutingField {
inline constexpr FieldKey OutPortId{"out_port_id"};
} // namespace RoutingField

namespace CalcField {
inline constexpr FieldKey BaseSetup{"calc.base_setup"};
} // namespace CalcField

} // namespace Qel
