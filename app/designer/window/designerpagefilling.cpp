#include "app/designer/window/designerpagefilling.h"

#include "app/designer/document/presetmanager.h"
#include "app/designer/widgets/jovdevglassoverlay.h"
#include "app/designer/window/designerpages.h"
#include "app/logging.h"

#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

DesignerPageFilling::DesignerPageFilling(const Parts &parts) : QObject(parts.window), m_parts(parts) {}

void DesignerPageFilling::fillNow()
{
    fillPages();
}

void DesignerPageFilling::fillAfterFirstPaint()
{
    m_fillAfterPaint = true;
    m_parts.overlay->messageLabel()->setText(tr("preparing the pages"));
    m_parts.overlay->beginBlocking();
    m_parts.window->installEventFilter(this);
}

// The pages are filled once the window and its busy panel are on the screen, in a later turn of the loop,
// so that the paint reaches the screen first.
bool DesignerPageFilling::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parts.window && event->type() == QEvent::Paint && m_fillAfterPaint && !m_pagesReady) {
        m_fillAfterPaint = false;
        QTimer::singleShot(0, this, [this] {
            m_fillAfterPaint = true;
            fillPages();
        });
    }
    return QObject::eventFilter(watched, event);
}

void DesignerPageFilling::fillPages()
{
    DesignerPages *pages = m_parts.pages;
    emit aboutToFillPages();
    // Loading brings derived values of the preset up to date; no edit of the user's.
    m_parts.document->withViewsAdapting([this] { m_parts.pages->initPages(DesignerPages::Page(m_parts.tabs->currentIndex())); });
    emit shownPageFilled();
    m_pagesReady = true;
    if (m_fillAfterPaint) {
        m_parts.window->removeEventFilter(this);
        m_parts.overlay->endBlocking();
    }
    qCDebug(lcApp) << "Designer pages ready";
    emit pagesReady();
    if (pages->arePagesFilled())
        onAllPagesFilled();
    else
        connect(pages, &DesignerPages::pagesFilled, this, &DesignerPageFilling::onAllPagesFilled);
}

void DesignerPageFilling::onAllPagesFilled()
{
    if (m_pagesFilled)
        return;
    m_pagesFilled = true;
    emit pagesFilled();
}
