#pragma once

// Helpers of the sync managers for the device requests they watch through guarded pointers.

#include "qel/logging.h"
#include "zan/devices/abstractrequest.h"
#include "zan/devices/basicrequest.h"

#include <QMetaEnum>
#include <QPointer>
#include <QString>

namespace Qel::RequestGuards {

// The request state name ("Init", "Queued", "Sent", "Finished"); "?" for other requests.
inline QString stateName(const Zan::AbstractRequest *request)
{
    const auto *basic = qobject_cast<const Zan::BasicRequest *>(request);
    if (!basic)
        return QStringLiteral("?");
    return QString::fromLatin1(QMetaEnum::fromType<Zan::BasicRequest::State>().valueToKey(basic->state()));
}

inline bool isRunning(const QPointer<Zan::AbstractRequest> &request)
{
    return request && !request->isFinished();
}

// Disconnects the request from context and aborts it: its failure reaches nobody there.
inline void drop(QPointer<Zan::AbstractRequest> &request, QObject *context)
{
    if (!request)
        return;
    request->disconnect(context);
    request->abort();
    request = nullptr;
}

// Whether a failed read of the active preset says the device's preset cannot be read (the device lacks it
// or could not process the request) rather than that the read went wrong; logs the failure.
inline bool failedAsUnreadable(const Zan::AbstractRequest &read, Zan::AbstractRequest::FailureReason reason)
{
    const Zan::DeviceError error = read.error();
    qCDebug(lcSync) << "Failed resync, reason:" << int(reason) << error.toString();
    return (reason == Zan::AbstractRequest::Rejected && error.code() == Zan::DeviceError::UnknownResource)
        || reason == Zan::AbstractRequest::ProcessingError;
}

} // namespace Qel::RequestGuards
