#include "app/devices/firmware/firmwarecompatibility.h"

#include "zan/binary/daglobal/familyconstants.h"
#include "zan/binary/jov/firmwarethresholds.h"
#include "zan/binary/tqro/familyconstants.h"
#include "zan/devices/directlyconnecteddevice.h"
#include "zan/preset/deviceconfigrepo.h"

using Family = Zan::FirmwareUploader::FirmwareFamily;

namespace {

// Types that moved from Rux to the encrypted Ruy firmware at a version of their own.
struct EncryptedFrom
{
    int deviceTypeId;
    const Zan::FirmwareVersionNumber *minimum;
};

const EncryptedFrom EncryptedTypes[] = {
    {176, &DAGlobalBin::MinimumFirmwareEncryptedFW},
    {273, &TqroBin::MinimumFirmwareEncryptedFW},
};

struct FixedFamily
{
    int deviceTypeId;
    Family family;
};

const FixedFamily FixedTypes[] = {{154, Family::RUX}, {1025, Family::RUX}, {257, Family::IXO}};

} // namespace

Family firmwareFamilyForDevice(const Zan::Device *device)
{
    Q_ASSERT(device);
    return firmwareFamilyFor(int(Zan::DeviceConfigRepo::deviceTypeId(device->deviceData()).value()),
                             device->firmwareVersion(), !device->contactData().serialPort().isNull());
}

Family firmwareFamilyFor(int type, const Zan::FirmwareVersionNumber &firmware, bool overSerialPort)
{
    for (const FixedFamily &fixed : FixedTypes)
        if (fixed.deviceTypeId == type)
            return fixed.family;
    for (const EncryptedFrom &encrypted : EncryptedTypes)
        if (encrypted.deviceTypeId == type)
            return firmware >= *encrypted.minimum ? Family::RUY : Family::RUX;
    return overSerialPort ? Family::ZEB : Family::JOV;
}

bool isFirmwareFamilyCompatible(Family fileFamily, const Zan::Device *device)
{
    if (fileFamily == Family::NoFamily)
        return false;
    const Family taken = firmwareFamilyForDevice(device);
    return fileFamily == taken || (taken == Family::RUY && fileFamily == Family::RUX);
}

bool isFirmwareCompatible(const Zan::FirmwareUploader *uploader, const Zan::Device *device)
{
    Q_ASSERT(uploader);
    return isFirmwareFamilyCompatible(uploader->firmwareFamily(), device);
}

bool supportsAutomaticFirmwareUpdate(const Zan::Device *device)
{
    return firmwareFamilyForDevice(device) != Family::JOV
        || device->firmwareVersion() >= Jov::MinimumFirmwareIdentifyVariant;
}

bool isFirmwareVersionSet(const Zan::FirmwareVersionNumber &version)
{
    return version.major >= 0 && version.minor >= 0 && version.patch >= 0 && version.build >= 0;
}
