/*
 * Sends a record with extension bytes, or the extension bytes alone, through the command factory
 * of each member of a device. send() adds up the commands it issues in m_expected, and
 * processResponse() counts answers up to that sum to end the request.
 */
#include "zan/devices/submitdevicedatarequest.h"

#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

namespace Zan {

SubmitDeviceDataRequest::SubmitDeviceDataRequest(Device *device, const tDeviceData &record, QByteArray extension,
                                                 quint8 component)
    : BasicRequest(device->communicator())
    , m_device(device)
    , m_record(record)
    , m_extension(std::move(extension))
    , m_extensionOnly(false)
    , m_component(component)
{
}

// m_record stays default-constructed here, yet send() still patches it and hands it on;
// m_extensionOnly tells the factory which form is meant.
SubmitDeviceDataRequest::SubmitDeviceDataRequest(Device *device, QByteArray extension, quint8 component)
    : BasicRequest(device->communicator())
    , m_device(device)
    , m_extension(std::move(extension))
    , m_extensionOnly(true)
    , m_component(component)
{
}

void SubmitDeviceDataRequest::send()
{
    m_expected = 0;
    // The QPointer turns null if the device is deleted between construction and sending.
    if (!m_device) {
        qCWarning(Zan::lcDevices) << "Request for a device that is gone";
        failLater(ProcessingError);
        return;
    }
    const QList<AbstractDeviceCommandFactory *> factories = m_device->cmdFactories();
    for (int member = 0; member < factories.size(); ++member) {
        // The list position doubles as the member index, so patch and factory must agree on the
        // order.
        const tDeviceData record = m_device->patchDeviceDataForMember(m_record, member);
        const QList<DeviceCommand> cmds =
            factories.at(member)->sendDeviceDataCmds(record, m_extension, m_extensionOnly, m_component);
        for (const DeviceCommand &cmd : cmds)
            sendCommand(cmd);
        m_expected += cmds.size();
    }
    // Without any commands no answer would arrive to trigger finish() in processResponse().
    finishLaterIfIdle();
}

void SubmitDeviceDataRequest::processResponse(QSharedPointer<AbstractHeader>, const QByteArray &)
{
    if (++m_received == m_expected)
        finish();
}

} // namespace Zan
