#include "app/common/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace WindowPlacement {

namespace {

QString settingsKey(const QString &name)
{
    return QStringLiteral("windows/%1/geometry").arg(name);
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
        if (event->type() == QEvent::Hide && watched == parent())
            QSettings().setValue(m_key, static_cast<QWidget *>(watched)->saveGeometry());
        return false;
    }

private:
    QString m_key;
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
