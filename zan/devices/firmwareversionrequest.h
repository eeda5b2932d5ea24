#pragma once

#include "zan/device/firmwareversionnumber.h"
#include "zan/devices/devicerequest.h"

#include <QMap>

namespace Zan {

// Asks every component of a version-2 device for its firmware version, its bootloader version
// and the bootloader version its firmware requires.
class FirmwareVersionRequest : public DeviceRequest
{
    Q_OBJECT
public:
    explicit FirmwareVersionRequest(Device *device);

    // The versions of component i as its answer gave them; all parts -1 for a component that did
    // not answer.
    FirmwareVersionNumber firmwareVersion(int i) const;
    FirmwareVersionNumber currentBootloaderVersion(int i) const;
    FirmwareVersionNumber requiredBootloaderVersion(int i) const;

public slots:
    // Fails with ProcessingError before sending to a device that does not speak version 2.
    void send() override;

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;

private:
    struct Record
    {
        FirmwareVersionNumber firmware;
        FirmwareVersionNumber currentBootloader;
        FirmwareVersionNumber requiredBootloader;
        quint32 reserved = 0;
    };

    // Keyed by the component id of the answer's header: answers may arrive in any order.
    QMap<int, Record> m_records;
};

} // namespace Zan
