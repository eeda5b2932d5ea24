/*
 * Dresses an EQ table's cells with buttons, icons and a hover frame, and reports the EQ under the
 * mouse through elementHovered. That signal has four sources: the view's entered signal, the
 * opening of an editor, filtered events that yield an EQ id, and the mouse leaving the view, which
 * sends -1. The frame does not follow the signal directly: paint reads HoveredRole from the model.
 */
#include "zangui/delegates/styledeqtabledelegate.h"

#include "zangui/models/abstracttreetablemodel.h"
#include "zangui/style/globalstyleparams.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPushButton>

namespace ZanGui {

StyledEqTableDelegate::StyledEqTableDelegate(QAbstractItemView *view)
    : EqTableDelegate(view)
{
    connect(view, &QAbstractItemView::entered, this, [this](const QModelIndex &index) { emit elementHovered(eqIdOf(index)); });
    view->installEventFilter(this);
    // Without tracking, the view emits entered only while a mouse button is held.
    view->setMouseTracking(true);
}

QWidget *StyledEqTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    QWidget *editor = createValueEditor(parent, option, index);
    // The signal is not const but createEditor is, hence the cast.
    emit const_cast<StyledEqTableDelegate *>(this)->elementHovered(eqIdOf(index));
    return editor;
}

std::unique_ptr<QAbstractButton> StyledEqTableDelegate::createButtonForIndex(const QModelIndex &index) const
{
    auto button = std::make_unique<QPushButton>();
    // The view watches only its editors: entering a cell's button must name its EQ too.
    button->installEventFilter(const_cast<StyledEqTableDelegate *>(this));
    GlobalStyleParams *style = GlobalStyleParams::instance();
    if (index.data(AbstractTreeTableModel::ButtonTypeRole).toString() == QLatin1String("remove")) {
        button->setIcon(style->icon(QStringLiteral("minus32"), Zan::IconColourScheme::Table));
        button->setToolTip(tr("Remove EQ"));
        connect(button.get(), &QPushButton::clicked, this, &EqTableDelegate::forceCommit);
        return button;
    }
    // Every button type but remove becomes a toggle. Both kinds run forceCommit as soon as they
    // are used, and the caller owns the returned button.
    button->setCheckable(true);
    button->setIcon(style->eqTableIcon(eqIdOf(index), false));
    button->setProperty("glowing", true);
    connect(button.get(), &QPushButton::toggled, this, &EqTableDelegate::forceCommit);
    return button;
}

void StyledEqTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    EqTableDelegate::paint(painter, option, index);
    // Despite its name, row holds what eqIdOf returns, the id compared with the widget's below,
    // not necessarily index.row().
    const int row = eqIdOf(index);
    QWidget *widget = view()->indexWidget(index);
    if (widget && index.data(AbstractTreeTableModel::EditorTypeRole).toString() == QLatin1String("button")) {
        const QVariant eqId = widget->property(EqIdProperty);
        // A button can stay in place while the EQ behind its cell changes, say from 3 to 2; a
        // missing or differing id makes a checkbox button take the present EQ's icon.
        if (!eqId.isValid() || eqId.toInt() != row) {
            widget->setProperty("eqId", row);
            auto *button = qobject_cast<QAbstractButton *>(widget);
            if (button && index.data(AbstractTreeTableModel::ButtonTypeRole).toString() == QLatin1String("checkbox"))
                button->setIcon(GlobalStyleParams::instance()->eqTableIcon(row, false));
        }
    }
    const bool highlighted = index.data(AbstractTreeTableModel::HoveredRole).toBool();
    if (widget)
        widget->setProperty(index.column() == 0 ? "highlightLeft" : "highlightRight", highlighted);
    // Drawn after the base has painted, or the cell would cover the lines. Only the top and bottom
    // edges are drawn, so neighbouring highlighted cells join without lines between columns.
    if (highlighted) {
        painter->save();
        painter->setPen(QPen(GlobalStyleParams::instance()->eqTableHoverBorder()));
        const QRect r = option.rect;
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
}

bool StyledEqTableDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (object == view()) {
        if (event->type() == QEvent::Leave)
            emit elementHovered(-1);
        // The view is no editor: its keys must not reach the editor handling below.
        return false;
    }
    // Only an event that yields an id is reported; the base handles the event in either case.
    if (const std::optional<int> id = enteredEqId(object, event))
        emit elementHovered(*id);
    return EqTableDelegate::eventFilter(object, event);
}

} // namespace ZanGui
