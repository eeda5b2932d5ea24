#pragma once

#include "zan/common/presettypeid.h"

class QString;

namespace Zan {

class DeviceConfigRepo;
class TreeItemDescription;

// The item kind of the tag in the description of the preset type, which scales controller values
// to their device codes. Throws ConfigurationError when the repository lacks either.
const TreeItemDescription &cusConItemDescription(const DeviceConfigRepo *repository, PresetTypeId presetTypeId,
                                                 const QString &tag);

// The preset type whose descriptions scale controller values: the virtual matrix.
constexpr PresetTypeId CusConPresetTypeId = 6502;

} // namespace Zan
