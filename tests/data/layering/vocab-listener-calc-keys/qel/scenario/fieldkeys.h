#pragma once

namespace Qel {

namespace CalcField {
inline constexpr FieldKey BaseSetup{"calc.base_setup"};
} // namespace CalcField

} // namespace Qel
