#pragma once

#include "zan/common/exception.h"

namespace Qel {

// A beam-steering problem or array the optimiser cannot work on, or a failure inside a beam
// optimisation task (other libraries' errors arrive here with their text).
ZAN_PLAIN_EXCEPTION(BeamArrayError, Zan::Exception)

} // namespace Qel

namespace Qel {

// A stored beam record that cannot be read.
ZAN_PLAIN_EXCEPTION(BeamRecordError, Zan::Exception)

} // namespace Qel
