/*
 * Chooses by the cell's editor type how it is shown and edited. List and scalar cells open an
 * editor, and a pick in a list is committed at once through forceCommit(), after which
 * setModelData() writes it and disposes of the combo box. "menu" cells hold a lasting button that
 * paint() puts into the view. "button" cells have no widget: paintButtonCell() draws them and
 * editorEvent() handles the mouse release. Cells without a type are left to the base class, apart
 * from the read-only look.
 */
#include "zangui/delegates/fancytabledelegate.h"

#include "zangui/delegates/actionlist.h"
#include "zangui/delegates/itemroles.h"
#include "zangui/delegates/readonlydelegate.h"
#include "zangui/delegates/rowwisehovertableview.h"
#include "zangui/delegates/spinboxresolution.h"
#include "zangui/logging.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

namespace ZanGui {

namespace {

QString editorType(const QModelIndex &index)
{
    return index.data(EditorTypeRole).toString();
}

// The types whose editor is a combo box with the value to store in each entry's Qt::UserRole.
bool isListType(const QString &type)
{
    return type == QLatin1String("valuelist") || type == QLatin1String("listmodel");
}

QComboBox *frameless(QComboBox *combo)
{
    combo->setFrame(false);
    return combo;
}

} // namespace

FancyTableDelegate::FancyTableDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

QWidget *FancyTableDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    const QString type = editorType(index);
    if (type == QLatin1String("valuelist")) {
        auto *combo = frameless(new QComboBox(parent));
        const QStringList texts = index.data(ValueListRole).toStringList();
        const QVariantList values = index.data(ValueListDataRole).toList();
        // A text without its value would write an invalid value into the model: leave it out.
        if (values.size() < texts.size())
            qCWarning(lcWidgets) << "Value list of" << texts.size() << "texts has only" << values.size() << "values";
        for (int i = 0; i < texts.size() && i < values.size(); ++i)
            combo->addItem(QIcon(), texts.at(i), values.at(i));
        // Connected after filling, because the first item added becomes current and would be
        // committed before the user has picked anything.
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FancyTableDelegate::forceCommit);
        return combo;
    }
    if (type == QLatin1String("listmodel")) {
        auto *combo = frameless(new QComboBox(parent));
        // If the role holds no item model, the combo box keeps its own empty one. Setting a model
        // can change the current entry, so this too comes before the connection.
        if (auto *model = qobject_cast<QAbstractItemModel *>(index.data(ValueListRole).value<QObject *>()))
            combo->setModel(model);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FancyTableDelegate::forceCommit);
        return combo;
    }
    if (type == QLatin1String("scalar")) {
        auto *box = new QDoubleSpinBox(parent);
        // Decimals first: setDecimals rounds the range.
        applyResolution(box, index.data(ResolutionRole).toDouble());
        box->setRange(index.data(MinimumRole).toDouble(), index.data(MaximumRole).toDouble());
        box->setSuffix(index.data(UnitRole).toString());
        return box;
    }
    // The base class chooses the editor from the type of the cell's value.
    if (type.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    // Menu and button cells act through their widget or on release; they have nothing to edit.
    if (type == QLatin1String("menu") || type == QLatin1String("button"))
        return nullptr;
    qCWarning(lcWidgets) << "No editor implemented for type" << type << "in FancyTableDelegate!";
    return nullptr;
}

void FancyTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    {
        // Showing the stored value is no pick: it must not commit (and so delete) the editor.
        const QSignalBlocker blocker(combo);
        // Finds the entry by its stored value, not its text. A value that is not in the list gives
        // -1 and so no selection, and then picking even the first entry counts as a change and is
        // committed.
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole), Qt::UserRole,
                                               Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    // Queued, so the list opens at the editor's final place.
    QMetaObject::invokeMethod(combo, &QComboBox::showPopup, Qt::QueuedConnection);
}

void FancyTableDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (combo && isListType(editorType(index))) {
        model->setData(index, combo->currentData(Qt::UserRole), Qt::EditRole);
        // Deleted later because this usually runs inside the combo box's own currentIndexChanged
        // signal, where deleting it at once would destroy the sender.
        combo->deleteLater();
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void FancyTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString type = editorType(index);
    if (type == QLatin1String("menu")) {
        // The button is made on the first paint and then belongs to the view; later paints only
        // adjust its state and place.
        if (!m_view->indexWidget(index))
            m_view->setIndexWidget(index, createMenuButton(index));
        if (QWidget *button = m_view->indexWidget(index)) {
            button->setEnabled(index.flags() & Qt::ItemIsEnabled);
            button->setGeometry(option.rect);
        }
        return;
    }
    if (type == QLatin1String("button")) {
        paintButtonCell(painter, option, index);
        return;
    }
    QStyledItemDelegate::paint(painter, readOnlyUnlessEditable(option, index), index);
}

// Draws in two steps: the style paints an empty item with its background and selection, then the
// icon goes on top, centred in the cell.
void FancyTableDelegate::paintButtonCell(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // initStyleOption() has filled in the model's text and icon; they are taken out again, or the
    // style would draw them as well.
    opt.text.clear();
    opt.icon = QIcon();
    opt.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
    // The view tracks the hovered row, so the cell lights up when the mouse is over another cell
    // of the same row.
    if (auto *hoverView = qobject_cast<RowWiseHoverTableView *>(m_view); hoverView && hoverView->hoveredRow() == index.row())
        opt.state |= QStyle::State_MouseOver;
    opt.state &= ~QStyle::State_HasFocus;
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    // The margin that leaves the icon its decoration height is used on all four sides: a cell 40
    // high with a decoration of 24 gets 8, and at a width of 100 the icon has 84 by 24.
    const int margin = (option.rect.height() - option.decorationSize.height()) / 2;
    const QRect iconRect = option.rect.adjusted(margin, margin, -margin, -margin);
    QIcon::Mode mode = QIcon::Normal;
    // Disabled is tested first, so a disabled cell that is also selected still looks disabled.
    if (!(index.flags() & Qt::ItemIsEnabled))
        mode = QIcon::Disabled;
    else if (option.state & QStyle::State_Selected)
        mode = QIcon::Selected;
    index.data(Qt::DecorationRole).value<QIcon>().paint(painter, iconRect, Qt::AlignCenter, mode, QIcon::Off);
}

bool FancyTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (editorType(index) == QLatin1String("button") && (index.flags() & Qt::ItemIsEnabled)
        && event->type() == QEvent::MouseButtonRelease) {
        // An action in the role is triggered; without one, the model gets an edit with an invalid
        // value and has to take that as the press. Returning true keeps the release from the base
        // class.
        if (auto *action = qobject_cast<QAction *>(index.data(ButtonActionRole).value<QObject *>()))
            action->trigger();
        else
            model->setData(index, QVariant(), Qt::EditRole);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Icon, text and actions are read once, when the button is made, so a later change of these roles
// does not reach it.
QPushButton *FancyTableDelegate::createMenuButton(const QModelIndex &index) const
{
    auto *button = new QPushButton(index.data(Qt::DecorationRole).value<QIcon>(), index.data(Qt::DisplayRole).toString());
    // The button is the menu's parent because setMenu() does not take ownership; the actions stay
    // with their owner.
    auto *menu = new QMenu(button);
    menu->addActions(actionsFromVariant(index.data(ValueListRole)));
    button->setMenu(menu);
    return button;
}

// The editor is known only as the sender of the signal, so a direct call from outside a slot does
// nothing.
void FancyTableDelegate::forceCommit()
{
    auto *editor = qobject_cast<QWidget *>(sender());
    if (!editor)
        return;
    editor->setProperty("justclicked", true);
    emit commitData(editor);
}

} // namespace ZanGui
