#include "app/start/manualwindow.h"

#include "app/common/windowplacement.h"
#include "app/logging.h"
#include "zangui/scaling/scaler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTimer>
#include <QUrl>
#include <QVector>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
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
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        m_pictureSizes.clear();
        fitPictures();
    });
    m_browser->viewport()->installEventFilter(this);
    followTitle();
}

bool ManualWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Once per turn of the loop: fitting may show or hide the vertical scroll bar, which resizes again.
    if (watched == m_browser->viewport() && event->type() == QEvent::Resize && !m_fitPending) {
        m_fitPending = true;
        QTimer::singleShot(0, this, [this] {
            m_fitPending = false;
            fitPictures();
        });
    }
    return QWidget::eventFilter(watched, event);
}

QSize ManualWindow::pictureSize(const QString &name)
{
    const auto known = m_pictureSizes.constFind(name);
    if (known != m_pictureSizes.constEnd())
        return *known;
    // The document's copy (loaded through the browser, relative to the page), read for its size alone.
    const QVariant data = m_browser->document()->resource(QTextDocument::ImageResource, QUrl(name));
    QSize size;
    if (data.canConvert<QImage>() && data.userType() != QMetaType::QByteArray)
        size = data.value<QImage>().size();
    else if (data.userType() == QMetaType::QPixmap)
        size = data.value<QPixmap>().size();
    else {
        QByteArray bytes = data.toByteArray();
        QBuffer buffer(&bytes);
        size = QImageReader(&buffer).size();
    }
    m_pictureSizes.insert(name, size);
    return size;
}

void ManualWindow::fitPictures()
{
    QTextDocument *document = m_browser->document();
    const QTextFrameFormat page = document->rootFrame()->frameFormat();
    const qreal columnPx = m_browser->viewport()->width() - page.leftMargin() - page.rightMargin()
        - 2 * (page.padding() + page.border());
    // Found first, changed after: a changed format may split or merge the fragments walked.
    struct Fit
    {
        int position;
        int length;
        QTextImageFormat format;
    };
    QVector<Fit> fits;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat picture = fragment.charFormat().toImageFormat();
            const QSize stored = pictureSize(picture.name());
            if (stored.isEmpty())
                continue;
            // The column the block's text takes (a line holding a wider picture is widened to it).
            const QTextBlockFormat paragraph = block.blockFormat();
            const qreal roomPx = std::floor(columnPx - paragraph.leftMargin() - paragraph.rightMargin()
                                            - paragraph.indent() * document->indentWidth())
                - 1;
            const qreal widthPx = std::max<qreal>(1, std::min<qreal>(stored.width(), roomPx));
            const qreal heightPx = std::round(stored.height() * widthPx / stored.width());
            if (picture.width() == widthPx && picture.height() == heightPx)
                continue;
            picture.setWidth(widthPx);
            picture.setHeight(heightPx);
            fits.append({fragment.position(), fragment.length(), picture});
        }
    }
    for (const Fit &fit : qAsConst(fits)) {
        QTextCursor cursor(document);
        cursor.setPosition(fit.position);
        cursor.setPosition(fit.position + fit.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(fit.format);
    }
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
