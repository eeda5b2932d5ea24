/*
 * Draws ordinary cells through the base class and puts a real push button into the view for cells
 * marked "button", when such a cell is first painted. Later paints find that widget again and
 * refresh its tooltip and enabled state. A click is reported with the id that was read when the
 * button was made.
 */
#include "zangui/delegates/descriptionfilemanagerdelegate.h"

#include "zangui/delegates/readonlydelegate.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"

#include <QAbstractItemView>
#include <QPushButton>

namespace ZanGui {

DescriptionFileManagerDelegate::DescriptionFileManagerDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

void DescriptionFileManagerDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    if (index.data(Qt::UserRole).toString() != QLatin1String("button")) {
        QStyledItemDelegate::paint(painter, ZanGui::readOnlyUnlessEditable(option, index), index);
        return;
    }
    if (!m_view->indexWidget(index))
        m_view->setIndexWidget(index, createUninstallButton(index.data(Qt::UserRole + 1).toString()));
    if (QWidget *button = m_view->indexWidget(index)) {
        button->setToolTip(index.data(Qt::ToolTipRole).toString());
        button->setEnabled(index.flags() & Qt::ItemIsEnabled);
    }
}

QPushButton *DescriptionFileManagerDelegate::createUninstallButton(const QString &id) const
{
    auto *button = new QPushButton;
    button->setIcon(GlobalStyleParams::instance()->icon(QStringLiteral("stop32"), Zan::IconColourScheme::Table));
    button->setIconSize(Scaler(button).size(QSize(32, 32)));
    // The id is copied into the handler, so a click needs no index, which may have moved. The cast
    // is needed because paint() makes this method const while the signal is not.
    connect(button, &QPushButton::clicked, this, [this, id] {
        emit const_cast<DescriptionFileManagerDelegate *>(this)->uninstallRequested(id);
    });
    return button;
}

} // namespace ZanGui
