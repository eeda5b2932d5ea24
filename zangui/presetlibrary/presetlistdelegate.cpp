/*
 * Paints the cells of the list and, when a cell marked "button" is first painted, places a real
 * QPushButton in the view. Later paints find that button again, fill its menu if it is empty, fit
 * it to the cell and draw the row's background behind it.
 */
#include "zangui/presetlibrary/presetlistdelegate.h"

#include "zangui/style/zanpalette.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>

namespace ZanGui {

PresetListDelegate::PresetListDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view), m_view(view), m_palette(ZanPalette::instance())
{
}

PresetListDelegate::~PresetListDelegate() = default;

void PresetListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(Qt::UserRole).toString() != QLatin1String("button")) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    auto *button = qobject_cast<QPushButton *>(m_view->indexWidget(index));
    if (!button) {
        button = createButtonForIndex(index);
        // The view takes ownership of the button here, which is why it is created without a
        // parent.
        m_view->setIndexWidget(index, button);
    }
    if (button->menu()->actions().isEmpty())
        button->menu()->addActions(index.data(Qt::UserRole + 1).value<QList<QAction *>>());
    button->setGeometry(option.rect);
    if (option.state & QStyle::State_Enabled) {
        painter->save();
        painter->setPen(Qt::NoPen);
        // The base class is bypassed for this cell, so the selection colour has to be drawn here;
        // the flat button lets it show through.
        painter->setBrush(option.state & QStyle::State_Selected ? m_palette.selectionBrush : option.backgroundBrush);
        painter->drawRect(option.rect);
        painter->restore();
    }
}

QPushButton *PresetListDelegate::createButtonForIndex(const QModelIndex &index) const
{
    auto *button = new QPushButton(index.data(Qt::DecorationRole).value<QIcon>(), QString());
    button->setFlat(true);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    // Follows the row when others are inserted or removed above it, and turns invalid when its own
    // row goes.
    const QPersistentModelIndex cell(index);
    QAbstractItemView *view = m_view;
    connect(menu, &QMenu::aboutToShow, button, [view, cell] {
        if (cell.isValid())
            view->setCurrentIndex(cell);
    });
    return button;
}

} // namespace ZanGui
