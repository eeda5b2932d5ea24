/*
 * Defines the interface's virtual destructor out of line, in one translation unit.
 */
#include "qel/project/abstractpresetdb.h"

namespace Qel {

AbstractPresetDb::~AbstractPresetDb() = default;

} // namespace Qel
