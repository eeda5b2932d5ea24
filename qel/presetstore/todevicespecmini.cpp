/*
 * Copies the identity fields that a spec's category calls for into a default mini spec, so a
 * category without its own case returns that default unchanged.
 */
#include "qel/presetstore/todevicespecmini.h"

#include "qel/presetstore/dspvector.h"
#include "qel/store/devicespec.h"
#include "zan/preset/devicespecmini.h"

namespace Qel {

Zan::DeviceSpecMini toDeviceSpecMini(const DeviceSpec &spec, const SpeakerLibrary *library)
{
    Zan::DeviceSpecMini mini;
    switch (spec.category) {
    case Kep::DeviceCategory::Amplifier:
    case Kep::DeviceCategory::Amplifier2:
        mini.vendorId = spec.vendorId;
        mini.deviceTypeId = spec.deviceTypeId;
        mini.modelIds = {spec.modelId};
        break;
    case Kep::DeviceCategory::SpeakerSystem:
        mini.vendorId = spec.vendorId;
        mini.deviceTypeId = spec.deviceTypeId;
        // One id per DSP in getDspVector's order, repeats included: two DSPs of the same model
        // give two equal ids.
        for (const SpeakerComponentDescription::Dsp &dsp : getDspVector(spec, library))
            mini.modelIds.append(dsp.modelId);
        break;
    default:
        break;
    }
    return mini;
}

} // namespace Qel
