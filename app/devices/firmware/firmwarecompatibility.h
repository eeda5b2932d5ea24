#pragma once

#include "zan/device/firmwareversionnumber.h"
#include "zan/devices/firmwareuploader.h"

namespace Zan {
class Device;
}

// Which firmware files a device takes: the family follows from its type, its firmware and whether it is
// reached over a serial port.
Zan::FirmwareUploader::FirmwareFamily firmwareFamilyForDevice(const Zan::Device *device);
Zan::FirmwareUploader::FirmwareFamily firmwareFamilyFor(int deviceTypeId, const Zan::FirmwareVersionNumber &firmware,
                                                        bool overSerialPort);

// The uploader's file belongs to the family the device takes; a device taking Ruy also takes Rux.
bool isFirmwareCompatible(const Zan::FirmwareUploader *uploader, const Zan::Device *device);
bool isFirmwareFamilyCompatible(Zan::FirmwareUploader::FirmwareFamily fileFamily, const Zan::Device *device);

// False only for Jov-family firmware too old to tell its variant: such a device cannot be given the file
// that fits it.
bool supportsAutomaticFirmwareUpdate(const Zan::Device *device);

// Unset when any of the four parts is negative.
bool isFirmwareVersionSet(const Zan::FirmwareVersionNumber &version);
