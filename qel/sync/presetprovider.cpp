#include "qel/sync/presetprovider.h"

namespace Qel {

PresetProvider::~PresetProvider() = default;

} // namespace Qel
