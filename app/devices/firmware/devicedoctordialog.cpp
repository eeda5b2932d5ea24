#include "app/devices/firmware/devicedoctordialog.h"

#include "app/devices/firmware/deviceinconsistencies.h"

bool DeviceDoctorDialog::isNeededForDevice(const Zan::Device *device)
{
    return device && inconsistenciesOfDevice(device) != DeviceInconsistencies();
}
