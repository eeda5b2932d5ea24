/*
 * Paints the cell as the read-only base does, then lays an animated label over it, made at the
 * cell's first paint and afterwards only shown or hidden.
 */
#include "zangui/panel/busydevicedelegate.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QMovie>

namespace ZanGui {

BusyDeviceDelegate::BusyDeviceDelegate(QAbstractItemView *view)
    : ZanGui::ReadOnlyDelegate(view), m_view(view)
{
}

void BusyDeviceDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ZanGui::ReadOnlyDelegate::paint(painter, option, index);
    // The view keeps one widget per index and owns it, so later paints reuse the label instead of
    // starting another animation.
    if (!m_view->indexWidget(index))
        m_view->setIndexWidget(index, createBusyLabel());
    m_view->indexWidget(index)->setVisible(index.data(Qt::UserRole).toBool());
}

QLabel *BusyDeviceDelegate::createBusyLabel() const
{
    auto *label = new QLabel(m_view);
    auto *movie = new QMovie(QStringLiteral("://resources/minibusy.gif"), QByteArray(), label);
    label->setMovie(movie);
    movie->start();
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("padding-right: 5px;"));
    return label;
}

} // namespace ZanGui
