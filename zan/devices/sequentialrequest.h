#pragma once

#include "zan/devices/abstractrequest.h"

#include <QPointer>
#include <QVector>

namespace Zan {

// A request made of other requests: one weighted progress for all of them, failure as soon as one
// of them fails (the others are aborted), and the subclass decides what a finished step leads to.
// It owns no commands; its sub-requests delete themselves as usual and then count as done.
class SequentialRequest : public AbstractRequest
{
    Q_OBJECT
public:
    explicit SequentialRequest(QObject *parent = nullptr);

    // The slot order below is part of the interface: keep it.
    bool isStarted() const override;
    bool isFinished() const override;
    double progress() const override;
    // The error of the current sub-request, or the empty error when none has started.
    DeviceError error() const override;
    void abort() override;

    // The first sub-request that still exists and has started.
    AbstractRequest *currentRequest() const;

protected:
    virtual void onRequestFinished(AbstractRequest *request) = 0;

    // Follows a sub-request, which the caller sends itself; weights of a sequence add up to 1.
    void runRequest(AbstractRequest *request, double weight);
    // Only the first of finish and fail counts.
    void finish();
    void fail(FailureReason reason);
    bool isDone() const { return m_done; }

protected slots:
    void onRequestFailed(Zan::AbstractRequest::FailureReason reason);

private:
    struct Entry
    {
        QPointer<AbstractRequest> request;
        double weight;
    };
    QVector<Entry> m_entries;
    bool m_done = false;
};

// Waits for a fixed set of requests, typically already running, in whatever order they finish.
// An empty set finishes on the next turn of the event loop.
class SimpleSequentialRequest : public SequentialRequest
{
    Q_OBJECT
public:
    explicit SimpleSequentialRequest(const QVector<AbstractRequest *> &requests, QObject *parent = nullptr);

protected:
    void onRequestFinished(AbstractRequest *request) override;

private:
    int m_requestCount;
    int m_finishedCount = 0;
};

} // namespace Zan
