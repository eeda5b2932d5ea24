#pragma once

#include <QString>

namespace Zan {
class Device;
} // namespace Zan

namespace Qel {

// Answers the readable model name of a device on the network. Device lists hold one as a shared
// pointer; the speaker-library implementation sits above this floor, so the lists only know this.
class DeviceTypeExpert
{
public:
    virtual ~DeviceTypeExpert();

    // The model name, or the device type's name; with fullIdIfUnknown the full model id instead of
    // "unknown" when nothing is known. A null device answers "?".
    virtual QString modelNameOrType(const Zan::Device *device, bool fullIdIfUnknown) const = 0;
};

} // namespace Qel
