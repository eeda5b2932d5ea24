#pragma once

// Paints and edits the device table's cells by the kind the model names for each (its cell-kind role):
// choice lists, a click target that asks for repair, the warning icon beside a name, the busy animation
// of a connection and buttons built from the row's actions. Any model that publishes the same roles can
// use it.

#include <QMap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSize>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace ZanGui {
class BusyDeviceDelegate;
}

class JovDeviceOverviewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr QSize WarnIconSize = QSize(18, 18);

    // Installs itself as the view's item delegate; the view is its parent.
    explicit JovDeviceOverviewDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Closes the choice list open on that cell, without committing it.
    void closeEditorsForIndex(const QModelIndex &index) const;
    QLabel *createBusyLabel() const;
    QPushButton *createButton(QAction *action) const;
    QPushButton *createMenuButton(const QList<QAction *> &actions) const;

    // Where the warning icon of a name cell goes.
    static QRect warningIconRect(const QRect &cell);

private:
    QAbstractItemView *m_view;
    // Makes the busy animations of the connection cells, as the custom-controller table has them.
    ZanGui::BusyDeviceDelegate *m_busyLabels;
    mutable QMap<QPersistentModelIndex, QPointer<QComboBox>> m_openEditors;
};
