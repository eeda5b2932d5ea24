#pragma once

#include "zan/protocol/deviceerror.h"

#include <QObject>
#include <QString>

namespace Zan {

// An asynchronous operation on a device. It reports exactly once, through finished or failed, and
// then deletes itself; owners keep it in a QPointer and read its results in the finished handler.
class AbstractRequest : public QObject
{
    Q_OBJECT
public:
    // The numbers are stored and compared by callers: keep them.
    enum FailureReason {
        Aborted = 0,
        Rejected = 1, // the device answered with an error
        TimedOut = 2,
        ProcessingError = 3, // the answer could not be parsed or the request could not be built
    };
    Q_ENUM(FailureReason)

    explicit AbstractRequest(QObject *parent = nullptr);

    static QString reasonToString(FailureReason reason);

    // The slot order below is part of the interface: keep it.
    virtual bool isStarted() const = 0;
    virtual bool isFinished() const = 0;
    virtual double progress() const = 0;
    // The last error a device reported.
    virtual DeviceError error() const = 0;
    virtual void abort() = 0;

signals:
    void progressed(double progress);
    void finished();
    void failed(Zan::AbstractRequest::FailureReason reason);
};

} // namespace Zan
