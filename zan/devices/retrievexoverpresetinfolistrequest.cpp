#include "zan/devices/retrievexoverpresetinfolistrequest.h"

#include "zan/common/exception.h"
#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

#include <exception>

namespace Zan {

RetrieveXoverPresetInfoListRequest::RetrieveXoverPresetInfoListRequest(Device *device)
    : DeviceRequest(device)
{
}

QList<DeviceCommand> RetrieveXoverPresetInfoListRequest::buildCommands(const AbstractDeviceCommandFactory *factory) const
{
    return factory->retrievePresetListCmds(PresetListReqXoverCatalogue);
}

XoverPresetInfoList RetrieveXoverPresetInfoListRequest::parseCatalogue(const QByteArray &bytes) const
{
    return XoverPresetInfoList(bytes);
}

void RetrieveXoverPresetInfoListRequest::processResponse(QSharedPointer<AbstractHeader>, const QByteArray &data)
{
    if (m_answered) {
        qCWarning(Zan::lcDevices) << "Received extra response for RetrieveXoverPresetInfoListRequest";
        return;
    }
    if (!acceptStatusWord(data, {}))
        return;
    // The catalogue comes from the device: whatever its parser throws must end this request, not
    // escape into the event loop.
    try {
        m_catalogue = parseCatalogue(data.mid(StatusWordSize));
    } catch (const Exception &e) {
        failBroken(e.message());
        return;
    } catch (const std::exception &e) {
        failBroken(QString::fromLocal8Bit(e.what()));
        return;
    } catch (...) {
        failBroken(QStringLiteral("unknown error"));
        return;
    }
    m_answered = true;
    finish();
}

void RetrieveXoverPresetInfoListRequest::failBroken(const QString &reason)
{
    qCWarning(Zan::lcDevices).noquote() << "Receviced broken XoverPresetInfoList from" << (device() ? device()->technicalName() : QString())
                         << ":" << reason;
    fail(ProcessingError);
}

} // namespace Zan
