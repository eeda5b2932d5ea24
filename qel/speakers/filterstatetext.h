#pragma once

#include "qel/store/kepenums.h"

#include <QString>

namespace Qel {
namespace Kep {

// The display text of a device's beam-filter state; a value outside the enumeration reads as unknown.
QString filterStateToDisplayString(FilterState state);

} // namespace Kep
} // namespace Qel
