#include "app/start/manualwindow.h"

#include "app/common/windowplacement.h"
#include "app/logging.h"
#include "zangui/scaling/scaler.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

ManualWindow::ManualWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("ManualWindow"));
    m_browser->setObjectName(QStringLiteral("manualBrowser"));
    // Relative links land in the browser; other sites go to the desktop.
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // Kept between runs and fitted to the screen, as the program's other windows (a high-resolution screen
    // would not hold the design size doubled).
    WindowPlacement::remember(this, QStringLiteral("manual"), ZanGui::Scaler(this).size(QSize(760, 680)));
    connect(m_browser, &QTextBrowser::sourceChanged, this, &ManualWindow::followTitle);
    followTitle();
}

void ManualWindow::showPage(const QString &path)
{
    // Qt's rich text ignores a page's <link> to its style sheet; the pages share one, beside them, which the
    // browser then applies to every page it follows (quotes, code, table borders as a web browser shows them).
    QFile styleSheet(QFileInfo(path).dir().filePath(QStringLiteral("style.css")));
    if (styleSheet.open(QIODevice::ReadOnly))
        m_browser->document()->setDefaultStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    m_browser->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
}

void ManualWindow::followTitle()
{
    const QString page = m_browser->documentTitle();
    setWindowTitle(page.isEmpty() ? tr("%1 Manual").arg(QCoreApplication::applicationName()) : page);
}

namespace {

void showInOwnWindow(QWidget *owner, const QString &page)
{
    auto *window = owner->findChild<ManualWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new ManualWindow(owner);
    window->showPage(page);
}

// Runs a desktop tool and hands its exit code (-1 when it could not run or crashed) and output to done.
void runTool(QWidget *owner, const QString &program, const QStringList &arguments,
             std::function<void(int exitCode, const QByteArray &output)> done)
{
    auto *process = new QProcess(owner);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(process, &QProcess::errorOccurred, owner, [process, done](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        done(-1, {});
    });
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), owner,
                     [process, done](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         const QByteArray errors = process->readAllStandardError().trimmed();
                         if (!errors.isEmpty())
                             qCInfo(lcApp).noquote() << process->program() << "said:" << errors;
                         done(status == QProcess::NormalExit ? exitCode : -1, process->readAllStandardOutput());
                     });
    process->start(program, arguments, QIODevice::ReadOnly);
}

} // namespace

namespace Manual {

void open(QWidget *owner, const QString &page)
{
    if (page.isEmpty())
        return;
    // Qt hands a file URL to xdg-open and reports success once it has started it, whether or not the desktop
    // has anything to show HTML with; so on a desktop with the xdg tools the program asks them itself and
    // shows its own window when they have no handler or fail.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (opener.isEmpty()) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
            return;
        qCInfo(lcApp) << "The desktop did not open" << page << "- showing it in the program's manual window";
        showInOwnWindow(owner, page);
        return;
    }
    QPointer<QWidget> guard(owner);
    auto openWithDesktop = [guard, opener, page] {
        if (!guard)
            return;
        runTool(guard, opener, {QUrl::fromLocalFile(page).toString()}, [guard, page](int exitCode, const QByteArray &) {
            if (exitCode == 0 || !guard)
                return;
            qCInfo(lcApp) << "xdg-open could not open" << page << "(exit code" << exitCode
                          << ") - showing it in the program's manual window";
            showInOwnWindow(guard, page);
        });
    };
    if (mime.isEmpty()) {
        openWithDesktop();
        return;
    }
    runTool(owner, mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")},
            [guard, page, openWithDesktop](int exitCode, const QByteArray &handler) {
                if (!guard)
                    return;
                if (exitCode == 0 && !handler.trimmed().isEmpty()) {
                    openWithDesktop();
                    return;
                }
                qCInfo(lcApp) << "The desktop has no program for HTML pages - showing" << page
                              << "in the program's manual window";
                showInOwnWindow(guard, page);
            });
}

} // namespace Manual
