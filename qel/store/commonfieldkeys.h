#pragma once

// The calculated keys that objects of several kinds answer and the store's own code reads (see
// qel/scenario/fieldkeys.h).

#include "qel/store/fieldspec.h"

namespace Qel {

namespace CalcField {
// The warnings of a device or loudspeaker system, as a list the windows show.
inline constexpr FieldKey<QVariant> Warnings{"calc.warnings"};
} // namespace CalcField

} // namespace Qel
