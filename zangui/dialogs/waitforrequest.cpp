#include "zangui/dialogs/waitforrequest.h"

#include "zan/devices/basicrequest.h"
#include "zan/devices/device.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include <optional>

namespace ZanGui {

namespace {

// One wait: whichever comes first — the request's report, the request's or the dialog's destruction — ends
// it, and only the first does anything. It lives on its own, not as the dialog's child, so that a dialog
// destroyed first still gives the cursor back.
class RequestWait : public QObject
{
public:
    RequestWait(QDialog *dialog, QString title, QString action, QString deviceName)
        : m_dialog(dialog), m_title(std::move(title)), m_action(std::move(action)), m_deviceName(std::move(deviceName))
    {
    }

    // The dialog is mid-destruction: it is no longer a dialog to close or to parent a box.
    void dialogDestroyed()
    {
        m_dialog = nullptr;
        end(std::nullopt);
    }

    void end(std::optional<Zan::AbstractRequest::FailureReason> failure)
    {
        if (m_ended)
            return;
        m_ended = true;
        QGuiApplication::restoreOverrideCursor();
        if (failure && m_dialog) {
            QMessageBox::critical(m_dialog, QCoreApplication::translate("ZanGui", "Error %1").arg(m_title),
                                  QCoreApplication::translate("ZanGui", "%1 on \"%2\" failed: \n%3")
                                      .arg(m_action, m_deviceName, Zan::AbstractRequest::reasonToString(*failure)),
                                  QMessageBox::Ok);
        }
        if (m_dialog)
            m_dialog->close();
        deleteLater();
    }

private:
    QPointer<QDialog> m_dialog;
    QString m_title;
    QString m_action;
    QString m_deviceName;
    bool m_ended = false;
};

} // namespace

void waitForRequestAndClose(QDialog *dialog, const Zan::BasicRequest *request, const Zan::Device *device,
                            const QString &title, const QString &action)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto *wait = new RequestWait(dialog, title, action, device ? device->name() : QString());
    if (dialog)
        QObject::connect(dialog, &QObject::destroyed, wait, [wait] { wait->dialogDestroyed(); });
    if (!request || request->isFinished()) {
        // Nothing is left to wait for: its report has already gone out, but a failure is still told.
        wait->end(request ? request->failure() : std::nullopt);
        return;
    }
    // Connected before the events run below, which may carry the request's report.
    QObject::connect(request, &Zan::AbstractRequest::finished, wait, [wait] { wait->end(std::nullopt); });
    QObject::connect(request, &Zan::AbstractRequest::failed, wait,
                     [wait](Zan::AbstractRequest::FailureReason reason) { wait->end(reason); });
    QObject::connect(request, &QObject::destroyed, wait, [wait] { wait->end(std::nullopt); });
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace ZanGui
