#include "zan/devices/mockcommunicator.h"

#include "zan/common/logging.h"
#include "zan/devices/mockdevice.h"
#include "zan/devices/mockdeviceerror.h"
#include "zan/protocol/basicheader.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace Zan {

MockCommunicator::MockCommunicator(MockDevice *device)
    : DeviceCommunicator(device)
    , m_device(device)
{
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(0);
    connect(&m_answerTimer, &QTimer::timeout, this, &MockCommunicator::processCmd);
}

void MockCommunicator::setAnswerDelay(std::chrono::milliseconds delay)
{
    m_answerTimer.setInterval(int(delay.count()));
}

void MockCommunicator::setHold(Hold hold)
{
    m_hold = std::move(hold);
}

void MockCommunicator::releaseHold()
{
    m_hold = nullptr;
    m_holding = false;
    if (!m_queue.isEmpty() && !m_answerTimer.isActive())
        m_answerTimer.start();
}

void MockCommunicator::queueCmd(DeviceCommand cmd)
{
    m_queue.append(cmd);
    if (!m_answerTimer.isActive())
        m_answerTimer.start();
}

void MockCommunicator::cancelCmd(DeviceCommand cmd)
{
    const int i = m_queue.indexOf(cmd);
    if (i >= 0)
        m_queue.removeAt(i);
}

AbstractHeaderPtr MockCommunicator::buildErrorHeader(const DeviceError &error) const
{
    auto header = QSharedPointer<BasicHeader>::create();
    header->setFlag(BasicHeader::RES, true);
    header->setFlag(BasicHeader::EXP, false);
    header->setUniqueId(m_device->uniqueId().value());
    header->setError(error);
    return header;
}

void MockCommunicator::processCmd()
{
    if (m_queue.isEmpty() || m_holding)
        return;
    if (m_hold && m_hold(m_queue.first())) {
        m_holding = true;
        return;
    }
    const DeviceCommand cmd = m_queue.takeFirst();
    if (!m_device->isOnline()) {
        emit cmdTimedOut(cmd);
    } else if (cmd.timeout_ms > 0 && m_answerTimer.interval() > cmd.timeout_ms) {
        // A device slower than the command's time-out: it acts on the command, but its answer comes too
        // late to count, as on a real link.
        try {
            m_device->executeCmd(cmd);
        } catch (...) {
            // The refusal would have been lost with the answer.
        }
        emit cmdTimedOut(cmd);
    } else {
        // Whatever a simulated device throws becomes an error answer: a refusal carries its own
        // code, anything else is the device's internal fault and must not end the program.
        AbstractHeaderPtr header;
        QByteArray bytes;
        try {
            const auto answer = m_device->executeCmd(cmd);
            header = answer.first;
            bytes = answer.second;
        } catch (const MockDeviceError &e) {
            header = buildErrorHeader(e.error());
        } catch (const std::exception &e) {
            qCWarning(Zan::lcDevices) << "Simulated device failed on a command:" << e.what();
            header = buildErrorHeader(DeviceError(DeviceError::Internal));
        }
        emit receivedResponse(cmd, header, bytes);
    }
    if (!m_queue.isEmpty())
        m_answerTimer.start();
}

} // namespace Zan
