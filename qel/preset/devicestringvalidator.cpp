/*
 * Picks the name pattern for a device model and leaves the matching to the Qt base class.
 */
#include "qel/preset/devicestringvalidator.h"

#include "qel/preset/dcruniversal.h"
#include "zan/preset/devicespecmini.h"

namespace Qel {

DeviceStringValidator::DeviceStringValidator(QObject *parent)
    : QRegularExpressionValidator(DCRUniversal::deviceNameRegExpForDti(Zan::DeviceTypeId()), parent)
{
}

void DeviceStringValidator::setValidationStrategy(const Zan::DeviceSpecMini &spec, StringType type)
{
    // Any type other than PresetName gets the device-name rule. Call this again when the model or
    // the kind of name changes.
    setRegularExpression(type == PresetName ? DCRUniversal::presetNameRegExpForDti(spec.deviceTypeId)
                                            : DCRUniversal::deviceNameRegExpForDti(spec.deviceTypeId));
}

} // namespace Qel
