#include "app/common/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>

namespace WindowPlacement {

namespace {

QString settingsKey(const QString &name)
{
    return QStringLiteral("windows/%1/geometry").arg(name);
}

const QScreen *screenOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->screen() ? handle->screen() : QGuiApplication::primaryScreen();
}

QMargins frameMarginsOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// A frame inside the screen: the window manager frames a window only after it is shown, and until then a
// window that fills the area has its title bar and borders outside it.
void bringFrameInside(QWidget *window)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QSize room = clientRoom(window);
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    const QRect inside =
        frameInside(screen->availableGeometry(), frameMarginsOf(window), window->geometry(), window->minimumSize());
    if (inside != window->geometry())
        window->setGeometry(inside);
}

// A child of the window: keeps the placement whenever the window hides (closing hides it, and so does
// its destruction while shown).
class Keeper : public QObject
{
public:
    Keeper(QWidget *window, const QString &name) : QObject(window), m_key(settingsKey(name))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
            m_framePending = true;
            m_shownMargins = frameMarginsOf(window);
            break;
        case QEvent::Hide:
            m_framePending = false;
            QSettings().setValue(m_key, window->saveGeometry());
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            // A window manager frames the window after it is shown: its frame margins appear then. Fitted
            // once, the user's own moves are left alone.
            if (m_framePending && frameMarginsOf(window) != m_shownMargins) {
                m_framePending = false;
                bringFrameInside(window);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QString m_key;
    bool m_framePending = false;
    QMargins m_shownMargins;
};

} // namespace

QRect fitted(const QRect &available, const QSize &openingSize, const QSize &minimumSize)
{
    const QSize size = openingSize.boundedTo(available.size()).expandedTo(minimumSize);
    QRect placed(QPoint(), size);
    placed.moveCenter(available.center());
    // A window larger than the area starts at its top left, where its title bar can be reached.
    placed.moveLeft(qMax(placed.left(), available.left()));
    placed.moveTop(qMax(placed.top(), available.top()));
    return placed;
}

QRect frameInside(const QRect &available, const QMargins &frameMargins, const QRect &geometry,
                  const QSize &minimumSize)
{
    const QRect room = available.marginsRemoved(frameMargins);
    QRect inside(geometry.topLeft(), geometry.size().boundedTo(room.size()).expandedTo(minimumSize));
    if (inside.right() > room.right())
        inside.moveRight(room.right());
    if (inside.bottom() > room.bottom())
        inside.moveBottom(room.bottom());
    // Too large even so: its title bar stays reachable.
    inside.moveLeft(qMax(inside.left(), room.left()));
    inside.moveTop(qMax(inside.top(), room.top()));
    return inside;
}

QSize clientRoom(const QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().marginsRemoved(frameMarginsOf(window)).size();
}

void remember(QWidget *window, const QString &name, const QSize &openingSize)
{
    const QByteArray kept = QSettings().value(settingsKey(name)).toByteArray();
    if (kept.isEmpty() || !window->restoreGeometry(kept)) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (screen)
            window->setGeometry(fitted(screen->availableGeometry(), openingSize, window->minimumSize()));
        else
            window->resize(openingSize);
    }
    new Keeper(window, name);
}

} // namespace WindowPlacement
