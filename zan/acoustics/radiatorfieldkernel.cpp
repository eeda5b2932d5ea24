#include "zan/acoustics/radiatorfieldkernel.h"

namespace Zan {

RadiatorFieldKernel::~RadiatorFieldKernel() = default;

} // namespace Zan
