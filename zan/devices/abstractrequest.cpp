#include "zan/devices/abstractrequest.h"

#include <QCoreApplication>

namespace Zan {

AbstractRequest::AbstractRequest(QObject *parent)
    : QObject(parent)
{
    // The reason travels through queued connections.
    qRegisterMetaType<Zan::AbstractRequest::FailureReason>("Zan::AbstractRequest::FailureReason");
}

QString AbstractRequest::reasonToString(FailureReason reason)
{
    switch (reason) {
    case Aborted:
        return QCoreApplication::translate("Zan::AbstractRequest", "The request has been aborted.");
    case Rejected:
        return QCoreApplication::translate("Zan::AbstractRequest", "Request rejected by device.");
    case TimedOut:
        return QCoreApplication::translate("Zan::AbstractRequest", "Request timed out.");
    case ProcessingError:
        break;
    }
    return QCoreApplication::translate("Zan::AbstractRequest", "Error processing request.");
}

} // namespace Zan
