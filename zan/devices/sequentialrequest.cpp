#include "zan/devices/sequentialrequest.h"

#include <QTimer>

namespace Zan {

SequentialRequest::SequentialRequest(QObject *parent)
    : AbstractRequest(parent)
{
}

void SequentialRequest::runRequest(AbstractRequest *request, double weight)
{
    m_entries.append({request, weight});
    connect(request, &AbstractRequest::finished, this, [this, request] {
        onRequestFinished(request);
        emit progressed(progress());
    });
    connect(request, &AbstractRequest::failed, this, &SequentialRequest::onRequestFailed);
    connect(request, &AbstractRequest::progressed, this, [this] { emit progressed(progress()); });
}

void SequentialRequest::onRequestFailed(AbstractRequest::FailureReason reason)
{
    fail(reason);
}

void SequentialRequest::finish()
{
    if (m_done)
        return;
    m_done = true;
    deleteLater();
    emit finished();
}

void SequentialRequest::fail(FailureReason reason)
{
    if (m_done)
        return;
    m_done = true;
    abort();
    deleteLater();
    emit failed(reason);
}

AbstractRequest *SequentialRequest::currentRequest() const
{
    for (const Entry &e : m_entries)
        if (e.request && e.request->isStarted())
            return e.request.data();
    return nullptr;
}

bool SequentialRequest::isStarted() const
{
    for (const Entry &e : m_entries)
        if (!e.request || e.request->isStarted())
            return true;
    return false;
}

bool SequentialRequest::isFinished() const
{
    for (const Entry &e : m_entries)
        if (e.request && !e.request->isFinished())
            return false;
    return true;
}

double SequentialRequest::progress() const
{
    double sum = 0;
    for (const Entry &e : m_entries)
        sum += e.weight * (e.request ? e.request->progress() : 1.0);
    return sum;
}

DeviceError SequentialRequest::error() const
{
    if (const AbstractRequest *current = currentRequest())
        return current->error();
    return DeviceError(DeviceError::NoErrCode);
}

void SequentialRequest::abort()
{
    // Aborting one sub-request may delete others: work on a copy of the guarded pointers.
    const QVector<Entry> entries = m_entries;
    for (const Entry &e : entries)
        if (e.request)
            e.request->abort();
}

SimpleSequentialRequest::SimpleSequentialRequest(const QVector<AbstractRequest *> &requests, QObject *parent)
    : SequentialRequest(parent)
    , m_requestCount(requests.size())
{
    for (AbstractRequest *r : requests)
        runRequest(r, 1.0 / m_requestCount);
    // Nothing to wait for: end anyway, late enough for the caller to connect.
    if (m_requestCount == 0)
        QTimer::singleShot(0, this, [this] { finish(); });
}

void SimpleSequentialRequest::onRequestFinished(AbstractRequest *)
{
    if (++m_finishedCount == m_requestCount)
        finish();
}

} // namespace Zan
