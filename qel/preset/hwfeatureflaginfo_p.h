#pragma once

#include "zan/device/vendorid.h"

namespace Qel {

// The untranslated name of an input feature bit of the type; null for any other bit.
const char *hwFeatureFlagSourceName(Zan::DeviceTypeId dti, int bit);

} // namespace Qel
