/*
 * Defines the destructor of the abstract timer out of line.
 */
#include "qel/simulation/rebuildtimer.h"

namespace Qel {

RebuildTimer::~RebuildTimer() = default;

} // namespace Qel
