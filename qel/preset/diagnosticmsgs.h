#pragma once

#include <QString>
#include <QStringList>

namespace Zan {
class Device;
}

namespace Qel {

// One user-readable message per problem the device's diagnostic state reports, in bit order; bits
// without an explanation come as one message with the raw pattern. Empty when the device reports
// nothing (or there is no device).
QStringList diagnosticMsgs(const Zan::Device *device);

// The same messages for a hover text: empty, the single message as it is, else an HTML list.
QString diagnosticMsgHtml(const Zan::Device *device);

} // namespace Qel
