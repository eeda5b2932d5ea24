#include "zan/devices/connectionpulser.h"

#include "zan/common/logging.h"
#include "zan/devices/device.h"
#include "zan/devices/simplecommandrequest.h"
#include "zan/protocol/abstractdevicecommandfactory.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace Zan {

namespace {
const char *boolText(bool b)
{
    return b ? "true" : "false";
}

SimpleCommandRequest *pulseRequest(Device *device, quint16 timeout_ms, quint8 monitoringPeriod, bool forceTakeOver)
{
    return new SimpleCommandRequest(device, [=](const AbstractDeviceCommandFactory *f) {
        return QList<DeviceCommand>{f->liveModePulseCmd(timeout_ms, monitoringPeriod, forceTakeOver)};
    });
}
} // namespace

constexpr ConnectionPulser::Hundredths ConnectionPulser::MaxMonitoringPeriod;
constexpr std::chrono::milliseconds ConnectionPulser::MaxConnectionModeTimeout;

ConnectionPulser::ConnectionPulser(Device *device, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_timer(new QTimer(this))
{
    // The state and its reason travel through queued connections.
    qRegisterMetaType<Zan::ConnectionPulser::ConnectionState>("Zan::ConnectionPulser::ConnectionState");
    qRegisterMetaType<Zan::ConnectionPulser::ErrorCode>("Zan::ConnectionPulser::ErrorCode");
    connect(m_timer, &QTimer::timeout, this, &ConnectionPulser::sendPulse);
    connect(device, &Device::actionGlitch, this, &ConnectionPulser::onActionGlitch);
}

ConnectionPulser::~ConnectionPulser() = default;

SimpleCommandRequest *ConnectionPulser::startPulsing(std::chrono::milliseconds pulsePeriod,
                                                     std::chrono::milliseconds connectionModeTimeout,
                                                     bool forceTakeOver)
{
    qCDebug(Zan::lcDevices).noquote() << "Start pulsing" << (m_device ? m_device->technicalName() : QString())
                                      << "with pulsePeriod" << pulsePeriod.count() / 1000.0
                                      << "s and connectionModeTimeout" << connectionModeTimeout.count() / 1000.0
                                      << "s, forceTakeOver =" << boolText(forceTakeOver);
    setConnectionState(Connecting, NoError);
    m_forceTakeOver = forceTakeOver;
    if (connectionModeTimeout > MaxConnectionModeTimeout)
        qCWarning(Zan::lcDevices) << "Connection-mode time-out of" << connectionModeTimeout.count() << "ms sent as"
                   << MaxConnectionModeTimeout.count() << "ms";
    m_connectionModeTimeout = connectionModeTimeout;
    m_timer->start(pulsePeriod);
    if (m_device)
        m_device->lockConnection();
    sendPulse();
    return m_ongoingPulse.data();
}

void ConnectionPulser::stopPulsing()
{
    stopPulsingInternal(NoError);
}

void ConnectionPulser::setMonitoringPeriod(Hundredths period)
{
    if (period > MaxMonitoringPeriod)
        qCWarning(Zan::lcDevices) << "Monitoring period of" << period.count() << "hundredths sent as" << MaxMonitoringPeriod.count();
    m_monitoringPeriod = period;
}

void ConnectionPulser::sendPulse()
{
    if (m_ongoingPulse) {
        qCDebug(Zan::lcDevices) << "Skipping LiveModePulse...";
    } else if (m_device) {
        // Beyond what the pulse carries the largest value it carries comes nearest; cutting off the
        // high bits would turn 70 s into 4.5 s.
        const auto timeout_ms = quint16(std::clamp<qint64>(m_connectionModeTimeout.count(), 0,
                                                           MaxConnectionModeTimeout.count()));
        const auto period = quint8(std::min(m_monitoringPeriod, MaxMonitoringPeriod).count());
        SimpleCommandRequest *pulse = pulseRequest(m_device, timeout_ms, period, m_forceTakeOver);
        m_ongoingPulse = pulse;
        connect(pulse, &AbstractRequest::finished, this, [this] {
            m_ongoingPulse.clear();
            setConnectionState(Connected, NoError);
        });
        connect(pulse, &AbstractRequest::failed, this,
                [this, pulse](AbstractRequest::FailureReason reason) { onPulseFailed(pulse, reason); });
        pulse->send();
    }
    m_forceTakeOver = false;
}

void ConnectionPulser::onPulseFailed(SimpleCommandRequest *pulse, AbstractRequest::FailureReason reason)
{
    m_ongoingPulse.clear();
    switch (reason) {
    case AbstractRequest::Aborted:
        qCDebug(Zan::lcDevices) << "ConnectionPulse aborted.";
        return;
    case AbstractRequest::Rejected: {
        const DeviceError error = pulse->error();
        m_mayTakeOver = error.code() == DeviceError::Busy && error.checkExtraFlag(0);
        qCDebug(Zan::lcDevices).noquote() << "ConnectionPulse rejected:" << error.toString()
                                          << "mayTakeOver=" + QString::fromLatin1(boolText(m_mayTakeOver))
                                                 + ". Turning pulse off.";
        stopPulsingInternal(PulseRejected);
        return;
    }
    case AbstractRequest::TimedOut:
        qCDebug(Zan::lcDevices) << "ConnectionPulse timed out. Turning it off.";
        stopPulsingInternal(PulseTimedOut);
        return;
    case AbstractRequest::ProcessingError:
        qCWarning(Zan::lcDevices) << "Received broken answer to connection pulse. Turning it off.";
        stopPulsingInternal(BrokenAnswer);
        return;
    }
}

void ConnectionPulser::stopPulsingInternal(ErrorCode errCode)
{
    if (m_state == Disconnected)
        return;
    qCDebug(Zan::lcDevices).noquote() << "Stop pulsing" << (m_device ? m_device->name() : QString()) << "because"
                                      << int(errCode);
    m_forceTakeOver = false;
    m_timer->stop();
    if (m_device)
        m_device->unlockConnection();
    if (m_ongoingPulse)
        m_ongoingPulse->abort();
    m_ongoingPulse.clear();
    if (errCode != PulseRejected)
        m_mayTakeOver = false;
    // After a glitch the device has left live mode by itself.
    if (errCode != ActionGlitch)
        sendLeaveLiveMode();
    setConnectionState(Disconnected, errCode);
}

void ConnectionPulser::sendLeaveLiveMode()
{
    if (m_device)
        pulseRequest(m_device, 0, 0, false)->send();
}

void ConnectionPulser::onActionGlitch()
{
    if (m_state == Connected)
        stopPulsingInternal(ActionGlitch);
}

void ConnectionPulser::setConnectionState(ConnectionState state, ErrorCode errCode)
{
    if (state == m_state)
        return;
    m_state = state;
    emit connectionStateChanged(state, errCode);
}

} // namespace Zan
