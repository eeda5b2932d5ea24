#pragma once

// The widget kit's wait for a device request (zangui/dialogs/waitforrequest.h), with its failure told
// through the windows' prompter, so that every box of the device dialogs can be scripted.

#include <QString>

class QDialog;

namespace Zan {
class AbstractRequest;
class Device;
} // namespace Zan

namespace DeviceDialogs {

// Wait cursor until the request ends, then closes the dialog; a failure is first told in a critical box
// titled "Error <title>" ("<action> on "<device>" failed: " and the reason). A null request closes the
// dialog at once. The cursor is given back exactly once, also when the dialog goes first.
void waitForRequestAndClose(QDialog *dialog, Zan::AbstractRequest *request, const Zan::Device *device,
                            const QString &title, const QString &action);

} // namespace DeviceDialogs
