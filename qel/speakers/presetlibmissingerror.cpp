/*
 * Gives the exception its fixed message; the constructor takes no details.
 */
#include "qel/speakers/presetlibmissingerror.h"

namespace Qel {

PresetLibMissingError::PresetLibMissingError()
    : Zan::Exception(QStringLiteral("Preset Lib missing during upload process."))
{
}

} // namespace Qel
