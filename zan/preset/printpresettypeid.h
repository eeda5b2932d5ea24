#pragma once

#include "zan/common/presettypeid.h"

#include <QString>

namespace Zan {

// A preset type id as debug lines show it: "PTI6500".
QString printPresetTypeId(PresetTypeId id);

} // namespace Zan
