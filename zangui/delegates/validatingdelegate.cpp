/*
 * Paints text cells as read-only and opens a line edit for editing, with one validator shared by
 * all the editors it creates.
 */
#include "zangui/delegates/validatingdelegate.h"

#include "zangui/scaling/widgethelpers.h"

#include <QLineEdit>

namespace ZanGui {

ValidatingDelegate::ValidatingDelegate(QValidator *validator, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_validator(validator)
{
}

void ValidatingDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    // The option is const, so the flag goes on a copy; the style then sees a read-only cell.
    opt.state |= QStyle::State_ReadOnly;
    QStyledItemDelegate::paint(painter, opt, index);
}

QWidget *ValidatingDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *edit = new QLineEdit(parent);
    edit->setValidator(m_validator);
    ZanGui::registerLineEditForStyleUpdate(edit);
    return edit;
}

} // namespace ZanGui
