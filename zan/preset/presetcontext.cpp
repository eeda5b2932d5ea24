/*
 * Supplies the base class's constructor and destructor and the default answer for an unknown
 * device.
 */
#include "zan/preset/presetcontext.h"

namespace Zan {

PresetContext::PresetContext(QObject *parent)
    : QObject(parent)
{
}

PresetContext::~PresetContext() = default;

DeviceSpecMini PresetContext::deviceSpecMini() const
{
    return DeviceSpecMini(); // vendor 255: unknown
}

} // namespace Zan
