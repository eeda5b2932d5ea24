#include "qel/virtualdevices/mocklivemode.h"

#include "qel/logging.h"
#include "zan/common/lebytes.h"

#include <QTimer>

namespace Qel {

MockLiveMode::MockLiveMode(QObject *parent)
    : QObject(parent)
    , m_connectionTimer(new QTimer(this))
    , m_monitoringTimer(new QTimer(this))
{
    m_connectionTimer->setSingleShot(true);
    connect(m_connectionTimer, &QTimer::timeout, this, &MockLiveMode::onConnectionTimeout);
    connect(m_monitoringTimer, &QTimer::timeout, this, &MockLiveMode::monitoringTick);
}

void MockLiveMode::processConnectionPulse(const QByteArray &data)
{
    const quint16 timeoutMs = Zan::LeBytes::readU16(data, 2);
    const quint8 periodCs = Zan::LeBytes::readU8(data, 4);
    if (!m_connectionTimer->isActive())
        qCDebug(lcVirtualDevices) << "Connection, monitoring period:" << periodCs << "cs," << "timeout:" << timeoutMs
                                  << "ms";
    if (periodCs != 0)
        m_monitoringTimer->start(periodCs * 10);
    else
        m_monitoringTimer->stop();
    m_connectionTimer->start(timeoutMs);
}

bool MockLiveMode::isConnected() const
{
    return m_connectionTimer->isActive();
}

bool MockLiveMode::isMonitoring() const
{
    return m_monitoringTimer->isActive();
}

void MockLiveMode::onConnectionTimeout()
{
    qCDebug(lcVirtualDevices) << "Mock: Live Mode connection timed out";
    m_monitoringTimer->stop();
}

} // namespace Qel
