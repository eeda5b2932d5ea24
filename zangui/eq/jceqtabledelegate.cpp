/*
 * Makes and paints the cell widgets of an EQ table and reports the band in use through
 * elementHovered. createEditor and createButtonForIndex build the widgets and tag each button with
 * its band id under EqIdProperty. paint later compares that tag with the id the cell's index now
 * gives, and swaps the icon when the cell has come to show another band. Icon cells get their
 * label from paint itself, on their first painting.
 */
#include "zangui/eq/jceqtabledelegate.h"

#include "zangui/delegates/readonlydelegate.h"
#include "zangui/models/abstracttreetablemodel.h"
#include "zangui/scaling/scaler.h"
#include "zangui/scaling/widgethelpers.h"
#include "zangui/style/globalstyleparams.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace ZanGui {

namespace {

using Role = AbstractTreeTableModel::Role;

} // namespace

JcEqTableDelegate::JcEqTableDelegate(QAbstractItemView *view)
    : EqTableDelegate(view)
{
}

QSize JcEqTableDelegate::getIconSize() const
{
    const int size = GlobalStyleParams::instance()->eqTableIconSize();
    return ZanGui::Scaler(view()).size(QSize(size, size));
}

// Opening an editor counts as hovering its band, so the signal goes out even when no mouse entered
// the cell. The const_cast is needed because the method is const and the signal is not.
QWidget *JcEqTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = createValueEditor(parent, option, index);
    if (auto *box = qobject_cast<QDoubleSpinBox *>(editor))
        box->setAlignment(Qt::AlignCenter);
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Alignment is stored in each item, so only the items present now are centred; one added
        // later keeps its own alignment.
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemData(i, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    }
    emit const_cast<JcEqTableDelegate *>(this)->elementHovered(eqIdOf(index));
    return editor;
}

void JcEqTableDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QDoubleSpinBox *>(editor)) {
        // Turns text still being typed into the box's value; without it, a box with keyboard
        // tracking off would hand over the number from before the typing.
        box->interpretText();
        model->setData(index, box->value(), Qt::EditRole);
        return;
    }
    EqTableDelegate::setModelData(editor, model, index);
}

// The caller owns the returned button. A button type other than "checkbox" gives the plain button
// that triggers the QAction held in the cell's value list role.
std::unique_ptr<QAbstractButton> JcEqTableDelegate::createButtonForIndex(const QModelIndex &index) const
{
    const int id = eqIdOf(index);
    auto button = std::make_unique<QPushButton>();
    if (index.data(Role::ButtonTypeRole).toString() == QLatin1String("checkbox")) {
        button->setCheckable(true);
        button->setIcon(GlobalStyleParams::instance()->eqTableIcon(id, false));
        button->setProperty("glowing", true);
        button->setIconSize(getIconSize());
        // Each toggle goes straight to forceCommit, without waiting for the button to lose focus.
        connect(button.get(), &QPushButton::toggled, this, &JcEqTableDelegate::forceCommit);
    } else {
        button->setIcon(GlobalStyleParams::instance()->icon(QStringLiteral("recycle32"), Zan::IconColourScheme::Table));
        // A persistent index follows its cell when rows or columns move. Once the cell is removed
        // it yields no action, and a click does nothing.
        const QPersistentModelIndex cell(index);
        connect(button.get(), &QPushButton::clicked, this, [cell] {
            if (auto *action = cell.data(Role::ValueListRole).value<QAction *>())
                action->trigger();
        });
    }
    // paint reads this tag to find out whether the icon still fits the band.
    button->setProperty(EqIdProperty, id);
    button->installEventFilter(const_cast<JcEqTableDelegate *>(this));
    return button;
}

bool JcEqTableDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Reporting does not consume the event: the base class still handles it and decides the
    // result.
    if (const std::optional<int> id = enteredEqId(watched, event))
        emit elementHovered(*id);
    return EqTableDelegate::eventFilter(watched, event);
}

void JcEqTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStyleOptionViewItem opt = ZanGui::readOnlyUnlessEditable(option, index);
    // Read-only cells get no border, even while their band is hovered.
    const bool editable = index.flags().testFlag(Qt::ItemIsEditable);
    const bool border = editable && index.data(Role::HoveredRole).toBool();
    const QString kind = index.data(Role::EditorTypeRole).toString();
    const bool isIcon = kind == QLatin1String("icon");

    // Runs once per icon cell, since later paints find the label in place; the view owns it from
    // here on.
    if (isIcon && !view()->indexWidget(index)) {
        auto *label = new QLabel;
        label->setAlignment(Qt::AlignCenter);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        view()->setIndexWidget(index, label);
    }
    // The value of an icon cell is shown by its label alone; painting it here too would put its
    // text behind the pixmap.
    if (!isIcon)
        EqTableDelegate::paint(painter, opt, index);

    if (QWidget *widget = view()->indexWidget(index)) {
        const int id = eqIdOf(index);
        const QVariant shownId = widget->property(EqIdProperty);
        // Setting an icon asks for another repaint, so it happens only when the band differs. A
        // button tagged 2 in a cell that now gives 5 gets the icon and tag of 5, and the next
        // paint leaves it alone.
        if (kind == QLatin1String("button") && index.data(Role::ButtonTypeRole).toString() == QLatin1String("checkbox")
            && shownId != QVariant(id)) {
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                button->setIcon(GlobalStyleParams::instance()->eqTableIcon(id, false));
            widget->setProperty(EqIdProperty, id);
        } else if (auto *label = qobject_cast<QLabel *>(widget); label && isIcon) {
            const bool checked = index.data(Qt::DisplayRole).toBool();
            // A new label has neither property, so it differs from any id and gets its first
            // pixmap here.
            if (shownId != QVariant(id) || label->property("isChecked") != QVariant(checked)) {
                label->setPixmap(GlobalStyleParams::instance()->eqTableIcon(id, true).pixmap(
                    getIconSize(), QIcon::Normal, checked ? QIcon::On : QIcon::Off));
                label->setProperty(EqIdProperty, id);
                label->setProperty("isChecked", checked);
            }
        }
        // An index widget covers what is painted beneath it, so it has to show its part of the
        // border through its own style.
        ZanGui::setStyleProperty(widget, index.row() == 0 ? "highlightTop" : "highlightBottom", border, false);
    }

    if (!border)
        return;
    painter->save();
    painter->setPen(GlobalStyleParams::instance()->eqTableHoverBorder());
    const QRect rect = option.rect;
    // Each cell draws its two sides and only the last row closes the bottom, so the stacked cells
    // of a column form one frame.
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    if (index.row() + 1 == index.model()->rowCount())
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

} // namespace ZanGui
