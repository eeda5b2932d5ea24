#pragma once

#include <QString>

class QDialog;

namespace Zan {
class BasicRequest;
class Device;
} // namespace Zan

namespace ZanGui {

// Shows the wait cursor until the request ends, then closes the dialog; a failure is first reported in a
// critical box titled "Error <title>" ("<action> on "<device>" failed: " and the reason). Returns at once.
// The cursor is restored exactly once, also when the dialog goes away first, when the request vanishes
// without a report, or when it had already ended (or is null) when the wait began; a request that had
// already failed is reported all the same.
void waitForRequestAndClose(QDialog *dialog, const Zan::BasicRequest *request, const Zan::Device *device,
                            const QString &title, const QString &action);

} // namespace ZanGui
