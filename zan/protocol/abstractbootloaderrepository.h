#pragma once

#include <QByteArray>
#include <QString>

namespace Zan {

class DeviceData;
class FirmwareVersionNumber;

// What the firmware uploader asks before an upload: whether the device needs another bootloader
// first, which file holds it, and how a firmware file becomes its plain image.
class AbstractBootloaderRepository
{
public:
    virtual ~AbstractBootloaderRepository();

    virtual bool blUpdateRequired(const DeviceData &deviceData, const FirmwareVersionNumber &required,
                                  const FirmwareVersionNumber &current) const = 0;
    // Path of the bootloader file to upload; empty when there is none.
    virtual QString blFilename(const DeviceData &deviceData, const FirmwareVersionNumber &required) const = 0;
    // The plain image of a firmware file; empty unless an implementation knows the encryption.
    virtual QByteArray decrypt(const QByteArray &fileBytes) const;
};

} // namespace Zan
