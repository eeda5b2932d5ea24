#pragma once

#include "zan/devices/devicerequest.h"

#include <QByteArray>
#include <QString>

namespace Zan {

// Sends a firmware or bootloader image in-band to one component of a version-2 device, or to each
// of them, and finishes once every addressed component has answered.
class FirmwareUploadRequest : public DeviceRequest
{
    Q_OBJECT
public:
    enum UploadMode { Firmware = 0, Bootloader = 1 };
    Q_ENUM(UploadMode)

    // 255 addresses every component.
    static constexpr quint8 AllComponents = 255;

    FirmwareUploadRequest(Device *device, UploadMode mode, QByteArray image, quint8 component);
    // The whole file as image; an unreadable or empty file gives an empty image, which the request
    // refuses to send.
    static FirmwareUploadRequest *fromFnam(Device *device, const QString &path, UploadMode mode, quint8 component);

    QByteArray image() const { return m_image; }

public slots:
    // An empty image, or a device that does not speak version 2, fails with ProcessingError
    // before anything is sent.
    void send() override;

protected:
    QList<DeviceCommand> buildCommands(const AbstractDeviceCommandFactory *factory) const override;
    void processResponse(QSharedPointer<AbstractHeader> header, const QByteArray &data) override;
    double totalProgress(double cmdProgress) const override;

private:
    UploadMode m_mode;
    QByteArray m_image;
    quint8 m_component;
    int m_answers = 0;
};

} // namespace Zan
