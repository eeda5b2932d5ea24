/*
 * Turns menu choices and the move shortcut into signals that carry row numbers, for the receiver
 * to act on. A move is a swap with the neighbouring row, and the ends of the list are checked
 * before anything is emitted: by the move methods for the keys, by disabled actions in the menu.
 * The shortcut is swallowed on key press and acted on at release.
 */
#include "app/designer/widgets/jovpresetlistview.h"

#include <QAbstractItemDelegate>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Exactly Ctrl and Shift: adding Alt fails the test. The keypad flag is masked out because arrow
// keys can carry it.
bool isMoveShortcut(const QKeyEvent *event)
{
    return (event->modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

JovPresetListView::JovPresetListView(QWidget *parent) : QListView(parent) {}

int JovPresetListView::rows() const { return model() ? model()->rowCount() : 0; }

void JovPresetListView::setCurrentRow(int row)
{
    if (model())
        setCurrentIndex(model()->index(row, 0));
}

void JovPresetListView::moveCurrentUp()
{
    const int row = currentIndex().row();
    // Without a current item the row is -1, so this one test covers that case and the first row.
    if (row > 0)
        emit presetSwapRequested(row, row - 1);
}

void JovPresetListView::moveCurrentDown()
{
    const int row = currentIndex().row();
    // The lower bound is needed: with no current item, -1 + 1 = 0 would pass the other test and
    // request a swap of rows -1 and 0.
    if (row >= 0 && row + 1 < rows())
        emit presetSwapRequested(row, row + 1);
}

void JovPresetListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // Losing the current item, as when the list empties, is not reported, so receivers can count
    // on a valid current index.
    if (current.isValid())
        emit sigCurrentChanged(current, previous);
}

void JovPresetListView::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu acts on the row under the pointer, which need not be the current one.
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    const QString name = index.data().toString();
    const int row = index.row();
    const int n = rows();
    QMenu menu(this);
    QAction *up = menu.addAction(QIcon(QStringLiteral("://resources/arrowup.png")), tr("Move \"%1\" up in list").arg(name));
    up->setEnabled(row != 0);
    connect(up, &QAction::triggered, this, [this, row] { emit presetSwapRequested(row, row - 1); });
    QAction *down =
        menu.addAction(QIcon(QStringLiteral("://resources/arrowdown.png")), tr("Move \"%1\" down in list").arg(name));
    // With three presets, row 2 cannot go down because 2 < 2 fails, and row 0 cannot go up.
    down->setEnabled(row < n - 1);
    connect(down, &QAction::triggered, this, [this, row] { emit presetSwapRequested(row, row + 1); });
    menu.addSeparator();
    QAction *remove = menu.addAction(QIcon(QStringLiteral(":/zan_icons/remove_icon")), tr("Delete \"%1\"").arg(name));
    remove->setEnabled(n > 1); // the last preset stays
    connect(remove, &QAction::triggered, this, [this, row] { emit deleteRequested(row); });
    menu.exec(event->globalPos());
}

void JovPresetListView::keyPressEvent(QKeyEvent *event)
{
    // This holds back every key pressed with these modifiers, not just the arrows.
    if (isMoveShortcut(event))
        return; // the current item must not move with the arrow
    QListView::keyPressEvent(event);
}

void JovPresetListView::keyReleaseEvent(QKeyEvent *event)
{
    // Both modifiers must still be held when the arrow is released; letting one go first gives no
    // move.
    if (isMoveShortcut(event) && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        if (event->key() == Qt::Key_Up)
            moveCurrentUp();
        else
            moveCurrentDown();
        event->accept();
        return;
    }
    QListView::keyReleaseEvent(event);
}

void JovPresetListView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons never reach the base class, so a right click opens the menu without changing
    // the current preset.
    if (event->button() == Qt::LeftButton)
        QListView::mousePressEvent(event);
}

QSize JovPresetListView::minimumSizeHint() const
{
    QSize hint = QListView::minimumSizeHint();
    // A row as the view draws it; before it has one, a line of its font with the item's padding.
    const int row = model() && model()->rowCount() > 0
                        ? itemDelegate()->sizeHint(viewOptions(), model()->index(0, modelColumn())).height()
                        : fontMetrics().height() + 4;
    // The first row's height stands for all: at 20 with a frame of 1 the minimum is 3 * 20 + 2 =
    // 62, unless the base hint is larger.
    hint.setHeight(qMax(hint.height(), MinimumRows * row + 2 * frameWidth()));
    return hint;
}
