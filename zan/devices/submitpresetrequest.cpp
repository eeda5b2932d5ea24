/*
 * Uploads a preset as a chain of rounds, one part per round. sendNextPart() issues the current
 * part to the members and sets m_membersLeft; processResponse() counts it down, then starts the
 * next round or finishes.
 */
#include "zan/devices/submitpresetrequest.h"

#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>

namespace Zan {

// A null device is accepted here; send() then fails the request.
SubmitPresetRequest::SubmitPresetRequest(Device *device, QVector<QByteArray> parts, PresetInfoList::Index slot)
    : BasicRequest(device ? device->communicator() : nullptr)
    , m_device(device)
    , m_slot(slot)
    , m_parts(std::move(parts))
{
}

void SubmitPresetRequest::send()
{
    if (m_parts.isEmpty() || !m_device) {
        failLater(ProcessingError);
        return;
    }
    sendNextPart();
}

void SubmitPresetRequest::sendNextPart()
{
    // Runs again for each part, so the device may have vanished since the previous one.
    const QList<AbstractDeviceCommandFactory *> factories = m_device ? m_device->cmdFactories()
                                                                     : QList<AbstractDeviceCommandFactory *>();
    if (factories.isEmpty()) {
        fail(ProcessingError);
        return;
    }
    m_membersLeft = factories.size();
    for (const AbstractDeviceCommandFactory *f : factories)
        sendCommand(f->sendPresetCmd(m_slot, m_parts.at(m_currentPart), quint8(m_currentPart)));
}

double SubmitPresetRequest::totalProgress(double cmdProgress) const
{
    // With 4 parts, m_currentPart 1 and cmdProgress 0.5 this gives 1.5 / 4 = 0.375.
    return (cmdProgress + m_currentPart) / m_parts.size();
}

void SubmitPresetRequest::processResponse(QSharedPointer<AbstractHeader>, const QByteArray &)
{
    if (--m_membersLeft > 0) {
        qCDebug(Zan::lcDevices) << m_membersLeft << "members left to answer...";
        return;
    }
    if (++m_currentPart == m_parts.size())
        finish();
    else
        sendNextPart();
}

} // namespace Zan
