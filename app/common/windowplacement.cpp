#include "app/common/windowplacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListView>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

namespace WindowPlacement {

namespace {

QMargins &assumedMargins()
{
    static QMargins margins;
    return margins;
}

QString settingsKey(const QString &name)
{
    return QStringLiteral("windows/%1/geometry").arg(name);
}

const QScreen *screenOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->screen() ? handle->screen() : QGuiApplication::primaryScreen();
}

// The frame a shown window has; null while the window manager has not framed it.
QMargins reportedFrameMargins(const QWidget *window)
{
    if (!assumedMargins().isNull())
        return assumedMargins();
    const QWindow *handle = window->windowHandle();
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

bool isFramedKind(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The frame a window has or, not framed yet, will get: the window manager frames its windows alike, so it
// is that of the window it opens over, of the active window or of any other framed one.
QMargins expectedFrameMargins(const QWidget *window)
{
    const QMargins own = reportedFrameMargins(window);
    if (!own.isNull())
        return own;
    QWidgetList others;
    if (const QWidget *parent = window->parentWidget())
        others << parent->window();
    others << QApplication::activeWindow() << QApplication::topLevelWidgets();
    for (const QWidget *other : qAsConst(others)) {
        if (!other || other == window || !other->isVisible() || !isFramedKind(other))
            continue;
        const QMargins margins = reportedFrameMargins(other);
        if (!margins.isNull())
            return margins;
    }
    return QMargins();
}

QSize roomFor(const QRect &available, const QMargins &frameMargins)
{
    return available.marginsRemoved(frameMargins).size();
}

// No minimum, set or demanded by the contents, beyond the room: the window can always be made to fit, its
// contents squeezed rather than its frame off the screen. A fixed width or height is the window's own
// and stays. Returns the smallest size the window takes.
QSize capMinimum(QWidget *window, const QSize &room)
{
    QSize wanted = window->minimumSize().expandedTo(window->minimumSizeHint());
    if (wanted.width() > room.width() && window->minimumWidth() != window->maximumWidth()) {
        window->setMinimumWidth(room.width());
        wanted.setWidth(room.width());
    }
    if (wanted.height() > room.height() && window->minimumHeight() != window->maximumHeight()) {
        window->setMinimumHeight(room.height());
        wanted.setHeight(room.height());
    }
    return wanted;
}

// The minimum size capped to the room the frame leaves on the screen and, unless the window manager
// places the window itself (maximised, full screen) or the platform has yet to (a dialog not shown yet),
// the frame brought inside the area.
void bringFrameInside(QWidget *window, const QMargins &frameMargins, const QSize &keptSize = QSize())
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize smallest = capMinimum(window, roomFor(available, frameMargins));
    if (window->isMaximized() || window->isFullScreen())
        return;
    if (!window->isVisible() && qobject_cast<QDialog *>(window)) {
        window->resize(window->size().boundedTo(roomFor(available, frameMargins)));
        return;
    }
    const QRect wanted(window->geometry().topLeft(), keptSize.isValid() ? keptSize : window->size());
    const QRect inside = frameInside(available, frameMargins, wanted, smallest);
    if (inside != window->geometry())
        window->setGeometry(inside);
}

// A child of the window: once the window manager has framed the window after its first show, a frame
// that stands outside the screen's area is brought inside; fitted once, the user's own moves are left
// alone. A placement kept from the last run keeps its size: a layout that first asks for more than the
// screen holds grows the window on its show, before the minimum is capped to the room, and the window
// would open larger than the user left it. Nor does a minimum that falls again once the window has been
// painted keep it larger: a hidden page is laid out only with the first paint (a translucent control
// renders its surroundings), and a plot there asks for a few pixels more before its first layout than
// after it.
class FrameCheck : public QObject
{
public:
    explicit FrameCheck(QWidget *window, const QSize &keptSize = QSize()) : QObject(window), m_keptSize(keptSize)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::LayoutRequest:
            // The layout sets the window's new minimum in its own handling of the request: looked at after.
            if (m_grownSize.isValid())
                QTimer::singleShot(0, this, [this, window] { shrinkToKeptSize(window); });
            break;
        case QEvent::Show:
            // A dialog is placed over its parent in its own handling of the show: it is looked at after.
            if (qobject_cast<QDialog *>(window))
                break;
            Q_FALLTHROUGH();
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Paint: {
            // The frame comes with the window manager's answer to the show, before the first paint.
            if (m_framed || !window->isVisible())
                break;
            const QMargins margins = reportedFrameMargins(window);
            if (margins.isNull())
                break;
            m_framed = true;
            bringFrameInside(window, margins, m_keptSize);
            if (m_keptSize.isValid() && window->size() != window->size().boundedTo(m_keptSize)) {
                m_grownSize = window->size();
                // The window manager may answer after the first paint, whose layout has lowered the minimum
                // already and asks for no other: looked at once now, and again at each later layout.
                QTimer::singleShot(0, this, [this, window] { shrinkToKeptSize(window); });
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    // Back to the kept size as far as the minimum now allows, while nobody but the minimum has sized the
    // window since its show.
    void shrinkToKeptSize(QWidget *window)
    {
        if (window->size() != m_grownSize || window->isMaximized() || window->isFullScreen()) {
            m_grownSize = QSize();
            return;
        }
        const QSize size = m_keptSize.expandedTo(window->minimumSize()).boundedTo(window->size());
        if (size == window->size())
            return;
        window->resize(size);
        m_grownSize = size == m_keptSize ? QSize() : size;
    }

    const QSize m_keptSize;
    // The size the window's minimum gave it beyond the kept one, while it has that size.
    QSize m_grownSize;
    bool m_framed = false;
};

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
        if (watched == parent() && event->type() == QEvent::Hide)
            QSettings().setValue(m_key, static_cast<QWidget *>(watched)->saveGeometry());
        return false;
    }

private:
    QString m_key;
};

class FileDialogFitter : public QObject
{
public:
    explicit FileDialogFitter(const QSize &openingSize) : m_openingSize(openingSize)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (!dialog || dialog->property(FittedProperty).toBool())
            return false;
        dialog->setProperty(FittedProperty, true);
        // A file dialog inside another window is sized by that window; its parts follow the font all the same.
        if (dialog->isWindow())
            fit(dialog, m_openingSize);
        fitParts(dialog);
        fitColumnsOnLoad(dialog);
        return false;
    }

private:
    // The dialog sizes its sidebar's icons and its detail columns from the font it had when it was made,
    // before the style sheet's: "Computer" had an icon of 12 px beside text of 20 px, "Date Modified" was
    // cut with room to spare. They follow the font it is shown with.
    static void fitParts(QFileDialog *dialog)
    {
        if (auto *sidebar = dialog->findChild<QListView *>(QStringLiteral("sidebar"))) {
            const int side = sidebar->fontMetrics().height();
            sidebar->setIconSize(QSize(side, side));
        }
        if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
            QHeaderView *header = details->header();
            for (int i = 0; i < header->count(); ++i)
                header->resizeSection(i, qMax(header->sectionSize(i), header->sectionSizeHint(i)));
        }
    }

    // The detail columns take the width of what they show once a folder has loaded ("31 Dec 20... 00:22:15"
    // was cut with room to spare in the names' column, which takes what is left).
    static void fitColumnsOnLoad(QFileDialog *dialog)
    {
        auto *files = dialog->findChild<QFileSystemModel *>();
        auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!files || !details)
            return;
        QObject::connect(files, &QFileSystemModel::directoryLoaded, details, [details] {
            // The rows' details arrive in the turn after the folder's names.
            QTimer::singleShot(0, details, [details] { fitColumns(details); });
        });
        fitColumns(details);
    }

    static void fitColumns(QTreeView *details)
    {
        QHeaderView *header = details->header();
        int detailsPx = 0;
        for (int i = 1; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            // (public on the view's base class)
            const int cellsPx = static_cast<const QAbstractItemView *>(details)->sizeHintForColumn(i);
            const int needPx = qMax(cellsPx, header->sectionSizeHint(i));
            header->resizeSection(i, needPx);
            detailsPx += needPx;
        }
        const int namesPx = qMax(details->viewport()->width() - detailsPx, header->sectionSizeHint(0));
        header->resizeSection(0, namesPx);
    }

    static constexpr const char *FittedProperty = "corvana_fitted";
    QSize m_openingSize;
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
    return roomFor(screen->availableGeometry(), expectedFrameMargins(window));
}

int titleBarWidth(const QWidget *window)
{
    QFont barFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    barFont.setBold(true);
    int widest = 0, barPx = expectedFrameMargins(window).top(), marginPx = 0;
    for (const QFont &font : {window->font(), barFont}) {
        const QFontMetrics metrics(font);
        widest = qMax(widest, metrics.horizontalAdvance(window->windowTitle()));
        barPx = qMax(barPx, metrics.lineSpacing() * 3 / 2);
        marginPx = qMax(marginPx, metrics.averageCharWidth() * 2);
    }
    constexpr int IconAndButtons = 4;
    return widest + IconAndButtons * barPx + marginPx;
}

void remember(QWidget *window, const QString &name, const QSize &openingSize)
{
    const QByteArray kept = QSettings().value(settingsKey(name)).toByteArray();
    if (kept.isEmpty() || !window->restoreGeometry(kept)) {
        fit(window, openingSize);
    } else {
        // Kept by a run with another screen, scale or frame, it may stand outside this one.
        bringFrameInside(window, expectedFrameMargins(window));
        new FrameCheck(window, window->size());
    }
    new Keeper(window, name);
}

void fit(QWidget *window, const QSize &openingSize)
{
    const QScreen *screen = screenOf(window);
    if (!screen) {
        window->resize(openingSize);
        return;
    }
    const QMargins frame = expectedFrameMargins(window);
    const QRect room = screen->availableGeometry().marginsRemoved(frame);
    const QSize smallest = capMinimum(window, room.size());
    if (qobject_cast<QDialog *>(window))
        window->resize(openingSize.boundedTo(room.size()).expandedTo(smallest));
    else
        window->setGeometry(fitted(room, openingSize, smallest));
    new FrameCheck(window);
}

std::unique_ptr<QObject> fitFileDialogs(const QSize &openingSize)
{
    return std::make_unique<FileDialogFitter>(openingSize);
}

void assumeFrameMargins(const QMargins &margins)
{
    assumedMargins() = margins;
}

} // namespace WindowPlacement
