/*
 * Turns key events heard at the view's top-level window into mode changes for the view.
 * eventFilter keeps the watched window current and hands keys to handleKey, which acts only while
 * the mouse is over the view; a deactivated or hidden window goes to releaseHeldMode. m_heldByKey
 * joins the two paths: handleKey sets it when a key chose the mode, and without it the loss of the
 * window changes nothing.
 */
#include "app/system/views/viewmodekeys.h"

#include <QEvent>
#include <QKeyEvent>

#include <qwt_plot.h>

#include <algorithm>

ViewModeKeys::ViewModeKeys(QwtPlot *view, QVector<Binding> bindings, Modes modes)
    : QObject(view), m_view(view), m_bindings(std::move(bindings)), m_modes(std::move(modes))
{
    // The view's own events tell when it moves into another window; a window of its own is the view.
    view->installEventFilter(this);
    watchWindow();
}

void ViewModeKeys::watchWindow()
{
    QWidget *top = m_view->window();
    if (top == m_window)
        return;
    // The filter on the view itself must stay, or its next ParentChange would go unheard.
    if (m_window && m_window != m_view)
        m_window->removeEventFilter(this);
    m_window = top;
    if (top != m_view)
        top->installEventFilter(this);
}

bool ViewModeKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::ParentChange)
        watchWindow();
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return handleKey(static_cast<const QKeyEvent *>(event));
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        releaseHeldMode();
        return false;
    default:
        return false;
    }
}

bool ViewModeKeys::isModeKey(int key) const
{
    return std::any_of(m_bindings.cbegin(), m_bindings.cend(), [key](const Binding &b) { return b.key == key; });
}

bool ViewModeKeys::handleKey(const QKeyEvent *event)
{
    if (!m_view->testAttribute(Qt::WA_UnderMouse))
        return false;
    const int key = event->key();
    if (event->type() == QEvent::KeyPress) {
        if (key == Qt::Key_Escape) {
            m_modes.escape();
            m_view->replot();
            return false;
        }
        // An auto-repeated press finds its mode already current and passes on unhandled, as does a
        // press during a gesture.
        for (const Binding &binding : m_bindings)
            if (key == binding.key && m_modes.current() != binding.mode && !m_modes.isInAction()) {
                m_modes.set(binding.mode);
                m_heldByKey = true;
                return true;
            }
        return false;
    }
    // A release during a gesture leaves both the mode and m_heldByKey as they are.
    if ((key != Qt::Key_Escape && !isModeKey(key)) || m_modes.isInAction())
        return false;
    m_modes.set(Qel::Kep::UiMode::Default);
    m_heldByKey = false;
    return true;
}

void ViewModeKeys::releaseHeldMode()
{
    if (!m_heldByKey)
        return;
    m_heldByKey = false;
    // Unlike a key release, this ends the mode even mid-gesture, so the gesture is dropped first.
    if (m_modes.isInAction())
        m_modes.escape();
    m_modes.set(Qel::Kep::UiMode::Default);
}
