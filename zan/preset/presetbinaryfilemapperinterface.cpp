#include "zan/preset/presetbinaryfilemapperinterface.h"

namespace Zan {

PresetBinaryFileMapperInterface::~PresetBinaryFileMapperInterface() = default;

} // namespace Zan
