#pragma once

#include "zan/protocol/devicecommunicator.h"

#include <QList>
#include <QTimer>

#include <chrono>
#include <functional>

namespace Zan {

class MockDevice;

// The transport of a simulated device: answers queued commands one per answer delay, in queue
// order, through the device's executeCmd. A command whose time-out is shorter than the answer delay,
// or any command while the device is offline, is reported timed out instead of answered. It never
// reports commands sent or progressing.
class MockCommunicator : public DeviceCommunicator
{
    Q_OBJECT
public:
    explicit MockCommunicator(MockDevice *device);

    void setAnswerDelay(std::chrono::milliseconds delay);
    std::chrono::milliseconds answerDelay() const { return std::chrono::milliseconds(m_answerTimer.interval()); }
    // An answer carrying the error, from the device's unique id.
    AbstractHeaderPtr buildErrorHeader(const DeviceError &error) const;

    // Keeps the device between two answers. The hold is asked once about each command as its turn
    // comes; the first it keeps stays queued with every later one until releaseHold, as commands wait
    // on a real link before they are sent: no time-out runs for them, and nothing they ask is done.
    using Hold = std::function<bool(const DeviceCommand &)>;
    void setHold(Hold hold);
    void releaseHold();
    // Whether a command waits at the hold.
    bool isHolding() const { return m_holding; }

public slots:
    void queueCmd(Zan::DeviceCommand cmd) override;
    void cancelCmd(Zan::DeviceCommand cmd) override;

private:
    void processCmd();

    MockDevice *m_device;
    QTimer m_answerTimer;
    QList<DeviceCommand> m_queue;
    Hold m_hold;
    bool m_holding = false;
};

} // namespace Zan
