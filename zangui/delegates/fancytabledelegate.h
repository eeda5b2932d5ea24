#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QPushButton;

namespace ZanGui {

// The delegate of the kit's tables: editors, menu buttons and action buttons chosen per cell by
// EditorTypeRole (see itemroles.h).
class FancyTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The view also becomes the delegate's parent.
    explicit FancyTableDelegate(QAbstractItemView *view);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // A button showing the cell's icon and text with a menu of the cell's actions; owned by the caller.
    QPushButton *createMenuButton(const QModelIndex &index) const;

public slots:
    // A pick in a combo editor is written at once, without leaving the cell.
    void forceCommit();

private:
    void paintButtonCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QAbstractItemView *m_view;
};

} // namespace ZanGui
