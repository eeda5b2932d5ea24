// The files and messages the start window receives: from other processes, the desktop and drops.

#include "app/start/jovmanagerwindow.h"
#include "app/start/startmodules.h"
#include "app/start/startuploads.h"

#include "app/common/abstractconwindowfactory.h"
#include "app/common/designerlauncher.h"
#include "app/common/kepconfig.h"
#include "app/common/prompter.h"
#include "app/common/systemmodule.h"
#include "app/logging.h"
#include "qel/speakers/dsddddfacade.h"
#include "zangui/scaling/widgethelpers.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

// Turns a message, a drag or a drop into a file path and hands it to the module that opens such
// files. Messages and drops both end in processFileOpenRequest, which chooses by the lower-case
// suffix and skips a branch whose module pointer is null. isFileTypeSupported answers for a drag
// beforehand, so a new file type needs its branch in both methods.
void JovManagerWindow::processApplicationMessage(const QByteArray &message)
{
    qCDebug(lcApp) << "Received application message:" << message;
    if (message.startsWith("raise")) {
        ZanGui::showAndRaise(this);
    } else if (message.startsWith("open:")) {
        // "open:" is five bytes long, and what follows the first zero byte is cut:
        // "open:/a/b.ddd", a zero and "xy" give "/a/b.ddd".
        QByteArray path = message.mid(5);
        const int zero = path.indexOf('\0');
        if (zero >= 0)
            path.truncate(zero);
        processFileOpenRequest(QString::fromUtf8(path));
    } else {
        qCWarning(lcApp) << "Message is not understood. Ignoring.";
    }
}

// The fixed suffixes are decided by their module's presence alone; other suffixes are the
// designer's to judge.
bool JovManagerWindow::isFileTypeSupported(const QString &path) const
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == Config::Kep::SpeakerDefinitionFileSuffix.toLower() || suffix == Config::Kep::ProjectFileSuffix.toLower())
        return m_modules.system != nullptr;
    if (suffix == QLatin1String("ddd"))
        return m_modules.controllerWindows != nullptr; // the definition browser comes with them
    return m_modules.designer && m_modules.designer->isFileTypeSupported(path);
}

void JovManagerWindow::processFileOpenRequest(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == Config::Kep::SpeakerDefinitionFileSuffix.toLower() && m_modules.system) {
        ZanGui::showAndRaise(this);
        m_startModules->dsdManager()->tryImportDsd(path, this);
        return;
    }
    if (suffix == Config::Kep::ProjectFileSuffix.toLower() && m_modules.system) {
        // Opening comes first, because systemWindow() is dereferenced without a check.
        m_startModules->openJovSystem();
        m_startModules->systemWindow()->tryOpenProject(path, false);
        return;
    }
    if (suffix == QLatin1String("ddd") && m_modules.controllerWindows) {
        if (std::shared_ptr<Qel::DsdDddFacade> facade = m_uploads->openDsdOrDddInternal(path))
            m_modules.controllerWindows->showDddBrowser(facade, this);
        // A null facade also ends here, so no message about an unknown type follows.
        return;
    }
    if (m_modules.designer && m_modules.designer->isFileTypeSupported(path)) {
        m_startModules->openDeveloper();
        m_modules.designer->processFileOpenRequest(m_startModules->designerWindow(), path);
        return;
    }
    // Also reached by a known suffix whose module is absent. For "a.tar.gz" the message names GZ,
    // the part after the last dot.
    activateWindow();
    Prompter::current().tell(this, Prompter::Icon::Critical, tr("Unknown Filetype"),
                             tr("%1-files cannot be opened by this application.").arg(suffix.toUpper()));
}

void JovManagerWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data->hasUrls() && data->urls().size() == 1 && data->urls().first().isLocalFile()
        && isFileTypeSupported(data->urls().first().toLocalFile()))
        event->acceptProposedAction();
}

void JovManagerWindow::dropEvent(QDropEvent *event)
{
    // The type is not tested again here; an unsupported file gets the message of
    // processFileOpenRequest.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    qCDebug(lcApp) << "Dropped on Manager:" << urls.first().toLocalFile();
    processFileOpenRequest(urls.first().toLocalFile());
}
