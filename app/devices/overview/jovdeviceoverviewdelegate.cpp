#include "app/devices/overview/jovdeviceoverviewdelegate.h"

#include "app/devices/overview/deviceoverviewmodel.h"
#include "zangui/panel/busydevicedelegate.h"
#include "zangui/scaling/scaler.h"
#include "zangui/style/globalstyleparams.h"
#include "zangui/widgets/actionpushbutton.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

using Role = DeviceOverviewModel::Role;

QString cellKind(const QModelIndex &index)
{
    return index.data(Role::CellKindRole).toString();
}

const QIcon &warningIcon()
{
    static const QIcon icon = [] {
        const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
        return style ? style->icon(QStringLiteral("warning32"), Zan::IconColourScheme::Button) : QIcon();
    }();
    return icon;
}

QIcon styleIcon(const char *name)
{
    const ZanGui::GlobalStyleParams *style = ZanGui::GlobalStyleParams::instance();
    return style ? style->icon(QLatin1String(name), Zan::IconColourScheme::Button) : QIcon();
}

} // namespace

JovDeviceOverviewDelegate::JovDeviceOverviewDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_busyLabels(new ZanGui::BusyDeviceDelegate(view))
{
    Q_ASSERT(view);
    view->setItemDelegate(this);
}

QRect JovDeviceOverviewDelegate::warningIconRect(const QRect &cell)
{
    // Grows with the program's scale, as the text beside it does.
    const ZanGui::Scaler scaler;
    const QSize icon = scaler.size(WarnIconSize);
    const int margin = scaler.px(4);
    const int top = int(std::lround((cell.bottom() - cell.top() - (icon.height() - 1)) * 0.5 + cell.top()));
    return QRect(QPoint(cell.right() - margin - icon.width() + 1, top), icon);
}

void JovDeviceOverviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    if (!index.flags().testFlag(Qt::ItemIsEditable))
        opt.state |= QStyle::State_ReadOnly;
    const QString kind = cellKind(index);
    const bool enabled = index.flags().testFlag(Qt::ItemIsEnabled);
    if (kind.isEmpty() || kind == QLatin1String("valuelist") || kind == QLatin1String("pseudobutton")) {
        QStyledItemDelegate::paint(painter, opt, index);
        if (!enabled)
            closeEditorsForIndex(index);
    } else if (kind == QLatin1String("connection")) {
        QStyledItemDelegate::paint(painter, opt, index);
        QWidget *widget = m_view->indexWidget(index);
        if (!widget) {
            widget = createBusyLabel();
            m_view->setIndexWidget(index, widget);
        }
        widget->setVisible(index.data(Role::BusyRole).toBool());
    } else if (kind == QLatin1String("warning")) {
        QStyledItemDelegate::paint(painter, opt, index);
        if (!index.data(Role::WarningRole).toString().isEmpty()) {
            const QRect icon = warningIconRect(opt.rect);
            painter->drawPixmap(icon, warningIcon().pixmap(icon.size(), QIcon::Normal, QIcon::Off));
        }
    } else {
        QWidget *widget = m_view->indexWidget(index);
        if (!widget) {
            const QVariant items = index.data(Role::EditorItemsRole);
            widget = kind == QLatin1String("button") ? createButton(items.value<QAction *>())
                                                     : createMenuButton(items.value<QList<QAction *>>());
            m_view->setIndexWidget(index, widget);
        }
        widget->setEnabled(enabled);
    }
}

QWidget *JovDeviceOverviewDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                 const QModelIndex &index) const
{
    if (cellKind(index) != QLatin1String("valuelist"))
        return nullptr;
    auto *box = new QComboBox(parent);
    const QStringList texts = index.data(Role::EditorItemsRole).toStringList();
    const QVariantList values = index.data(Role::EditorValuesRole).toList();
    Q_ASSERT(texts.size() == values.size());
    for (int k = 0; k < texts.size() && k < values.size(); ++k)
        box->addItem(texts.at(k), values.at(k));
    box->setFrame(false);
    // Choosing an entry ends the edit, which commits it.
    auto *self = const_cast<JovDeviceOverviewDelegate *>(this);
    connect(box, qOverload<int>(&QComboBox::currentIndexChanged), self, [self, box] {
        emit self->commitData(box);
        emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
    });
    m_openEditors.insert(QPersistentModelIndex(index), box);
    return box;
}

void JovDeviceOverviewDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (cellKind(index) != QLatin1String("valuelist") || !box) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
    }
    box->showPopup();
}

void JovDeviceOverviewDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                             const QModelIndex &index) const
{
    auto *box = qobject_cast<QComboBox *>(editor);
    if (cellKind(index) != QLatin1String("valuelist") || !box) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (box->currentIndex() >= 0)
        model->setData(index, box->currentData(Qt::UserRole), Qt::EditRole);
}

bool JovDeviceOverviewDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (cellKind(index) != QLatin1String("pseudobutton"))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (event->type() == QEvent::MouseButtonRelease)
        model->setData(index, true, Qt::EditRole);
    return true;
}

void JovDeviceOverviewDelegate::closeEditorsForIndex(const QModelIndex &index) const
{
    const auto found = m_openEditors.find(QPersistentModelIndex(index));
    if (found == m_openEditors.end() || !found.value())
        return;
    QComboBox *box = found.value();
    m_openEditors.erase(found);
    emit const_cast<JovDeviceOverviewDelegate *>(this)->closeEditor(box, QAbstractItemDelegate::NoHint);
}

QLabel *JovDeviceOverviewDelegate::createBusyLabel() const
{
    return m_busyLabels->createBusyLabel();
}

QPushButton *JovDeviceOverviewDelegate::createButton(QAction *action) const
{
    auto *button = new ZanGui::ActionPushButton(action, action ? action->icon() : QIcon());
    // A narrow column: the style sheet gives cell buttons little padding, so that "Configure" fits.
    button->setProperty("inCell", true);
    return button;
}

QPushButton *JovDeviceOverviewDelegate::createMenuButton(const QList<QAction *> &actions) const
{
    auto *button = new QPushButton(styleIcon("gear32"), QString());
    button->setProperty("inCell", true);
    auto *menu = new QMenu(button);
    menu->addActions(actions);
    button->setMenu(menu);
    return button;
}
