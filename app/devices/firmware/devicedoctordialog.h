#pragma once

namespace Zan {
class Device;
}

// The device doctor: shows what the components of a device disagree on and repairs it.
class DeviceDoctorDialog
{
public:
    // Whether the device needs the doctor at all; false for no device.
    static bool isNeededForDevice(const Zan::Device *device);
};
