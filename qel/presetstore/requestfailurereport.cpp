/*
 * Builds the message from a translated heading naming the failed action and one paragraph chosen
 * by the failure reason; the error code is used for a rejection, the device name for a rejection
 * or a timeout.
 */
#include "qel/presetstore/requestfailurereport.h"

#include <QCoreApplication>

namespace Qel {

namespace {

QString trReport(const char *text)
{
    return QCoreApplication::translate("Qel::RequestFailureReport", text);
}

} // namespace

QString requestFailureReport(const QString &what, Zan::AbstractRequest::FailureReason reason,
                             const Zan::DeviceError &error, const QString &deviceName)
{
    QString report = trReport("<h3>Failed %1:</h3>").arg(what);
    switch (reason) {
    case Zan::AbstractRequest::Aborted:
        return report + trReport("<p>Aborted</p>");
    case Zan::AbstractRequest::Rejected:
        return report + trReport("<p>Our request was rejected by \"%1\" (error code %2)</p>").arg(deviceName).arg(error.code());
    case Zan::AbstractRequest::TimedOut:
        return report + trReport("<p>Our request to \"%1\" timed out</p>").arg(deviceName);
    case Zan::AbstractRequest::ProcessingError:
        // Leaves the switch for the general paragraph below, which shows neither device name nor
        // error code.
        break;
    }
    return report + trReport("<p>Unexpected Error</p>");
}

} // namespace Qel
