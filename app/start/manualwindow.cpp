#include "app/start/manualwindow.h"

#include "app/common/windowplacement.h"
#include "app/logging.h"
#include "zangui/scaling/scaler.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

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

namespace Manual {

void open(QWidget *owner, const QString &page)
{
    if (page.isEmpty())
        return;
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        return;
    qCInfo(lcApp) << "The desktop did not open" << page << "- showing it in the program's manual window";
    auto *window = owner->findChild<ManualWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new ManualWindow(owner);
    window->showPage(page);
}

} // namespace Manual
