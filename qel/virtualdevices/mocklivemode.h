#pragma once

#include <QObject>

class QTimer;

namespace Qel {

// Live mode of a virtual device: connection pulses keep it alive and set the monitoring period; a
// time-out stops the monitoring packets. The device's monitoring slot is connected to monitoringTick.
class MockLiveMode : public QObject
{
    Q_OBJECT
public:
    explicit MockLiveMode(QObject *parent = nullptr);

    // Message data of a pulse: time-out in ms at bytes 2-3, period in centiseconds at byte 4. The
    // caller checks that the 5 bytes are there.
    void processConnectionPulse(const QByteArray &data);
    bool isConnected() const;
    bool isMonitoring() const;

signals:
    void monitoringTick();

private:
    void onConnectionTimeout();

    QTimer *m_connectionTimer;
    QTimer *m_monitoringTimer;
};

} // namespace Qel
