#pragma once

#include "zan/protocol/devicecommunicator.h"

#include <QList>
#include <QTimer>

#include <chrono>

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

public slots:
    void queueCmd(Zan::DeviceCommand cmd) override;
    void cancelCmd(Zan::DeviceCommand cmd) override;

private:
    void processCmd();

    MockDevice *m_device;
    QTimer m_answerTimer;
    QList<DeviceCommand> m_queue;
};

} // namespace Zan
