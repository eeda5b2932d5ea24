#include "zan/devices/basicrequest.h"

#include "zan/common/logging.h"
#include "zan/protocol/abstractdeprotocol.h"
#include "zan/protocol/devicecommunicator.h"

#include <QDebug>
#include <QTimer>

namespace Zan {

BasicRequest::BasicRequest(DeviceCommunicator *communicator)
    : m_communicator(communicator)
{
    // A transport that goes away takes its pending commands with it: they will never be answered.
    if (communicator)
        connect(communicator, &QObject::destroyed, this, [this] {
            if (!m_pending.isEmpty())
                fail(TimedOut);
        });
}

BasicRequest::~BasicRequest() = default;

void BasicRequest::sendCommand(DeviceCommand cmd)
{
    if (m_state == Finished)
        return;
    if (m_state == Init)
        m_state = Queued;
    cmd.timeout_ms = m_cmdTimeout_ms;
    m_pending.append(cmd);
    qCDebug(Zan::lcDevices).noquote() << "Queueing" << deviceCommandToString(cmd);

    // Without a transport the command is lost like an unanswered one: the request times out.
    if (!m_communicator) {
        qCWarning(Zan::lcDevices).noquote() << "No transport for" << deviceCommandToString(cmd);
        failLater(TimedOut);
        return;
    }
    const auto queued = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
    connect(m_communicator.data(), &DeviceCommunicator::receivedResponse, this, &BasicRequest::peekAtResponse, queued);
    connect(m_communicator.data(), &DeviceCommunicator::cmdTimedOut, this, &BasicRequest::onTimeout, queued);
    connect(m_communicator.data(), &DeviceCommunicator::cmdProgressed, this, &BasicRequest::onProgress, queued);
    connect(m_communicator.data(), &DeviceCommunicator::cmdSent, this, &BasicRequest::onSent,
            Qt::ConnectionType(Qt::AutoConnection | Qt::UniqueConnection));
    if (!QMetaObject::invokeMethod(m_communicator.data(), "queueCmd", Qt::QueuedConnection,
                                   Q_ARG(Zan::DeviceCommand, cmd))) {
        qCWarning(Zan::lcDevices).noquote() << "The transport refused" << deviceCommandToString(cmd);
        failLater(TimedOut);
    }
}

void BasicRequest::failLater(FailureReason reason)
{
    if (m_failScheduled)
        return;
    m_failScheduled = true;
    QTimer::singleShot(0, this, [this, reason] { fail(reason); });
}

void BasicRequest::finishLaterIfIdle()
{
    if (m_state != Init)
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_state == Init)
            finish();
    });
}

void BasicRequest::peekAtResponse(const DeviceCommand &cmd, const AbstractHeaderPtr &header, const QByteArray &data)
{
    const int i = m_pending.indexOf(cmd);
    if (i < 0 || m_state == Finished)
        return;
    m_pending.removeAt(i);
    if (header && header->hasError()) {
        m_lastError = header->deviceError();
        qCDebug(Zan::lcDevices).noquote() << deviceCommandToString(cmd) << "rejected by device:"
                                          << m_lastError.toString();
        fail(Rejected);
        return;
    }
    if (!header) {
        fail(ProcessingError);
        return;
    }
    processResponse(header, data);
}

void BasicRequest::onTimeout(const DeviceCommand &cmd)
{
    // The transport has given this command up already; the others are withdrawn.
    const int i = m_pending.indexOf(cmd);
    if (i < 0 || m_state == Finished)
        return;
    m_pending.removeAt(i);
    fail(TimedOut);
}

void BasicRequest::onProgress(const DeviceCommand &cmd, double progress)
{
    if (!m_pending.contains(cmd) || m_state == Finished)
        return;
    m_progress = totalProgress(progress);
    emit progressed(m_progress);
}

void BasicRequest::onSent(const DeviceCommand &cmd)
{
    if (m_state != Finished && m_pending.contains(cmd))
        m_state = Sent;
}

bool BasicRequest::validateFlags(const tV2Flags &flags, const std::vector<int> &acceptedBits)
{
    quint8 rest = flags.firstByte();
    for (int bit : acceptedBits)
        if (bit >= 0 && bit < 8)
            rest &= quint8(~(1u << bit));
    if (rest == 0)
        return true;
    qCDebug(Zan::lcDevices).noquote() << "Received unsupported CRT flags"
                                      << QStringLiteral("0b%1").arg(flags.firstByte(), 0, 2);
    fail(ProcessingError);
    return false;
}

bool BasicRequest::acceptStatusWord(const QByteArray &data, const std::vector<int> &acceptedBits)
{
    if (data.size() < StatusWordSize) {
        fail(ProcessingError);
        return false;
    }
    return validateFlags(tV2Flags::fromBytes(data.left(StatusWordSize)), acceptedBits);
}

bool BasicRequest::end()
{
    if (m_state == Finished)
        return false;
    m_state = Finished;
    if (m_communicator) {
        for (const DeviceCommand &cmd : qAsConst(m_pending))
            QMetaObject::invokeMethod(m_communicator.data(), "cancelCmd", Qt::QueuedConnection,
                                      Q_ARG(Zan::DeviceCommand, cmd));
        disconnect(m_communicator.data(), nullptr, this, nullptr);
    }
    m_pending.clear();
    deleteLater();
    return true;
}

void BasicRequest::fail(FailureReason reason)
{
    if (!end())
        return;
    m_failure = reason;
    emit failed(reason);
}

void BasicRequest::finish()
{
    if (end())
        emit finished();
}

void BasicRequest::abort()
{
    if (m_pending.isEmpty())
        return;
    fail(Aborted);
}

} // namespace Zan
