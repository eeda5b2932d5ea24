/*
 * Lays a frame over the parent's area below a start row. setActive is the switch: it shows or
 * hides the frame and installs or removes the filter through which the overlay follows the
 * parent's resizes and stops its shortcuts.
 */
#include "zangui/widgets/glassoverlay.h"

#include <QEvent>

#include <algorithm>

namespace ZanGui {

GlassOverlay::GlassOverlay(QWidget *parent) : QFrame(parent)
{
    hide();
}

void GlassOverlay::setStartYPx(int y)
{
    m_startYPx = y;
    // An inactive overlay picks up the new start when it is next activated.
    if (m_active)
        adaptSize();
}

void GlassOverlay::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    QWidget *parent = parentWidget();
    if (on) {
        // Fitted before it is shown, since the parent's resizes were not followed while inactive.
        adaptSize();
        setFocus();
        if (parent)
            parent->installEventFilter(this);
        show();
    } else {
        if (parent)
            parent->removeEventFilter(this);
        hide();
    }
}

void GlassOverlay::adaptSize()
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    move(0, m_startYPx);
    // A parent not yet laid out may be shorter than the start: empty until its resize.
    setFixedSize(parent->width(), std::max(0, parent->height() - m_startYPx));
}

bool GlassOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override tells Qt to treat the key as an ordinary press instead of
            // firing a shortcut; returning true keeps the event from the parent.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::Resize)
            adaptSize();
    }
    return QFrame::eventFilter(watched, event);
}

void GlassOverlay::showEvent(QShowEvent *event)
{
    // Raised at each show, so that siblings added or raised in the meantime do not cover it.
    raise();
    QFrame::showEvent(event);
}

} // namespace ZanGui
