#pragma once

namespace Qel {

namespace CalcField {
inline constexpr FieldKey Warnings{"calc.warnings"};
} // namespace CalcField

} // namespace Qel
