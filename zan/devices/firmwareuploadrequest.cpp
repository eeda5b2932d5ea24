#include "zan/devices/firmwareuploadrequest.h"

#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>
#include <QFile>

namespace Zan {

FirmwareUploadRequest::FirmwareUploadRequest(Device *device, UploadMode mode, QByteArray image, quint8 component)
    : DeviceRequest(device)
    , m_mode(mode)
    , m_image(std::move(image))
    , m_component(component)
{
}

FirmwareUploadRequest *FirmwareUploadRequest::fromFnam(Device *device, const QString &path, UploadMode mode,
                                                       quint8 component)
{
    QFile file(path);
    QByteArray image;
    if (file.open(QIODevice::ReadOnly))
        image = file.readAll();
    else
        qCWarning(Zan::lcDevices) << "Could not read image file" << path << ":" << file.errorString();
    return new FirmwareUploadRequest(device, mode, image, component);
}

void FirmwareUploadRequest::send()
{
    m_answers = 0;
    if (m_image.isEmpty()) {
        qCWarning(Zan::lcDevices) << "Refusing to upload an empty image";
        failLater(ProcessingError);
        return;
    }
    if (!speaksOnlyVersion2(device())) {
        qCWarning(Zan::lcDevices) << "In-band image uploads need a version-2 device";
        failLater(ProcessingError);
        return;
    }
    DeviceRequest::send();
}

QList<DeviceCommand> FirmwareUploadRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    return factory->uploadFirmwareCmds(m_image, m_mode == Bootloader, m_component);
}

void FirmwareUploadRequest::processResponse(QSharedPointer<AbstractHeader>, const QByteArray &)
{
    if (++m_answers >= sentCommandCount())
        finish();
}

double FirmwareUploadRequest::totalProgress(double cmdProgress) const
{
    const int n = sentCommandCount();
    return n > 0 ? (cmdProgress + m_answers) / n : cmdProgress;
}

} // namespace Zan
