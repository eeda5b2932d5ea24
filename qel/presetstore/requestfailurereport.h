#pragma once

#include "zan/devices/abstractrequest.h"

#include <QString>

namespace Qel {

// The HTML a preset table reports a failed device request with: "<h3>Failed <what>:</h3>" and a
// paragraph for the reason, naming the device where it matters.
QString requestFailureReport(const QString &what, Zan::AbstractRequest::FailureReason reason,
                             const Zan::DeviceError &error, const QString &deviceName);

} // namespace Qel
