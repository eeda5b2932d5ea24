#pragma once

#include "zan/common/logthrottle.h"
#include "zan/protocol/abstractdataexchanger.h"
#include "zan/protocol/devicecommand.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <functional>

// The wire side of an engine under test: records what the engine sends and reports, and answers
// "ready" as told. Tests feed the engine's answers through processIncomingData themselves.
class RecordingExchanger : public Zan::AbstractDataExchanger
{
public:
    bool sendDataForProtocol(Zan::AbstractDEProtocol *, const QByteArray &data) override
    {
        sent << data;
        sentAtMs << clock.elapsed();
        if (onSend)
            onSend(data);
        return true;
    }
    bool isReadyForComm(Zan::AbstractDEProtocol *) const override { return ready; }
    void notifyCmdSent(const Zan::DeviceCommand &cmd) override { sentCmds << cmd; }
    void notifyTimeout(const Zan::DeviceCommand &cmd) override { timedOut << cmd; }
    void redetermineBestSocket(Zan::AbstractDEProtocol *, const Zan::DeviceCommand &) override { ++routeChoices; }
    Zan::LogThrottle *inputWarningKinds() override { return warningKinds; }

    bool ready = true;
    // What the links share per kind of warning; none unless a test sets one.
    Zan::LogThrottle *warningKinds = nullptr;
    // Called with every datagram sent, after it is recorded; a scripted peer answers from here.
    std::function<void(const QByteArray &)> onSend;
    QElapsedTimer clock;
    QList<QByteArray> sent;
    QList<qint64> sentAtMs;
    QList<Zan::DeviceCommand> sentCmds;
    QList<Zan::DeviceCommand> timedOut;
    int routeChoices = 0;
};
