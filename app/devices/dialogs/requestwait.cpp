#include "app/devices/dialogs/requestwait.h"

#include "app/common/prompter.h"
#include "zan/devices/abstractrequest.h"
#include "zan/devices/device.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>

#include <memory>
#include <optional>

namespace DeviceDialogs {

void waitForRequestAndClose(QDialog *dialog, Zan::AbstractRequest *request, const Zan::Device *device,
                            const QString &title, const QString &action)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString deviceName = device ? device->name() : QString();
    const QPointer<QDialog> guarded(dialog);
    auto ended = std::make_shared<bool>(false);
    const auto end = [guarded, ended, title, action, deviceName](std::optional<Zan::AbstractRequest::FailureReason> failure) {
        if (*ended)
            return;
        *ended = true;
        QGuiApplication::restoreOverrideCursor();
        if (failure && guarded) {
            Prompter::current().tell(guarded, Prompter::Icon::Critical,
                                     QCoreApplication::translate("DeviceDialogs", "Error %1").arg(title),
                                     QCoreApplication::translate("DeviceDialogs", "%1 on \"%2\" failed: \n%3")
                                         .arg(action, deviceName, Zan::AbstractRequest::reasonToString(*failure)));
        }
        if (guarded)
            guarded->close();
    };
    if (!request) {
        end(std::nullopt);
        return;
    }
    QObject::connect(request, &Zan::AbstractRequest::finished, request, [end] { end(std::nullopt); });
    QObject::connect(request, &Zan::AbstractRequest::failed, request,
                     [end](Zan::AbstractRequest::FailureReason reason) { end(reason); });
    QObject::connect(request, &QObject::destroyed, [end] { end(std::nullopt); });
}

} // namespace DeviceDialogs
