#pragma once

// Helpers of the sync managers for the device requests they watch through guarded pointers.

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

} // namespace Qel::RequestGuards
