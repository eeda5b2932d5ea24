#pragma once

#include "zan/devices/abstractrequest.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <ratio>

class QTimer;

namespace Zan {

class Device;
class SimpleCommandRequest;

// Keeps one device in its connected (live) mode by sending it live-mode pulses at a fixed period,
// tracks the resulting connection state and reports why a connection ended. The pulse also tells
// the device how often to send monitoring packets.
class ConnectionPulser : public QObject
{
    Q_OBJECT
public:
    // The numbers are what the owners compare: keep them.
    enum ConnectionState { Disconnected = 0, Connecting = 1, Connected = 2 };
    Q_ENUM(ConnectionState)
    enum ErrorCode {
        NoError = 0,
        PulseRejected = 1,
        PulseTimedOut = 2,
        BrokenAnswer = 3,
        ActionGlitch = 4,
    };
    Q_ENUM(ErrorCode)

    using Hundredths = std::chrono::duration<quint32, std::centi>;
    // What one pulse can carry: the monitoring period in 8 bits, the connection-mode time-out in 16.
    static constexpr Hundredths MaxMonitoringPeriod{0xFF};
    static constexpr std::chrono::milliseconds MaxConnectionModeTimeout{0xFFFF};

    explicit ConnectionPulser(Device *device, QObject *parent = nullptr);
    ~ConnectionPulser() override;

    // Sends the first pulse at once and returns its request (null when it has already ended).
    // Only that first pulse asks for the take-over. A time-out above what a pulse carries is sent
    // as the largest one it carries.
    SimpleCommandRequest *startPulsing(std::chrono::milliseconds pulsePeriod,
                                       std::chrono::milliseconds connectionModeTimeout, bool forceTakeOver);
    void stopPulsing();
    // Takes effect with the next pulse; a period above what a pulse carries is sent as the largest
    // one it carries.
    void setMonitoringPeriod(Hundredths period);

    ConnectionState connectionState() const { return m_state; }
    bool isConnected() const { return m_state == Connected; }
    // The last pulse was refused by a device held by another program that allows a take-over.
    bool mayTakeOver() const { return m_state == Disconnected && m_mayTakeOver; }

signals:
    void connectionStateChanged(Zan::ConnectionPulser::ConnectionState connectionState,
                                Zan::ConnectionPulser::ErrorCode errCode);

private slots:
    void sendPulse();
    void onActionGlitch();

private:
    void onPulseFailed(SimpleCommandRequest *pulse, AbstractRequest::FailureReason reason);
    void stopPulsingInternal(ErrorCode errCode);
    void setConnectionState(ConnectionState state, ErrorCode errCode);
    void sendLeaveLiveMode();

    QPointer<Device> m_device;
    QTimer *m_timer;
    QPointer<SimpleCommandRequest> m_ongoingPulse;
    bool m_mayTakeOver = false;
    bool m_forceTakeOver = false;
    Hundredths m_monitoringPeriod{0};
    std::chrono::milliseconds m_connectionModeTimeout{-1};
    ConnectionState m_state = Disconnected;
};

} // namespace Zan
