#pragma once

#include "zan/devices/devicenotificationprocessor.h"

#include <QByteArray>
#include <QList>

#include <memory>

// A notification processor double: records the payloads it is given, renames the device to the
// payload's text when it accepts, and answers as told. Its log outlives it so a test can see what a
// replaced processor received.
class RecordingNotificationProcessor : public Zan::DeviceNotificationProcessor
{
public:
    struct Log
    {
        QList<QByteArray> payloads;
        bool destroyed = false;
    };

    RecordingNotificationProcessor(std::shared_ptr<Log> log, bool accept) : m_log(std::move(log)), m_accept(accept) {}
    ~RecordingNotificationProcessor() override { m_log->destroyed = true; }

    bool applyDeviceDataNotification(const QByteArray &payload, Zan::DeviceData &data,
                                     Zan::DeviceDataExtension &) const override
    {
        m_log->payloads << payload;
        if (m_accept)
            data.setName(QString::fromLatin1(payload));
        return m_accept;
    }

private:
    std::shared_ptr<Log> m_log;
    bool m_accept;
};
