/*
 * Anchors the abstract response's virtual destructor, and under the Itanium ABI its vtable, here.
 */
#include "zan/filters/crossovertarget.h"

namespace Zan {

CrossoverTarget::~CrossoverTarget() = default;

} // namespace Zan
