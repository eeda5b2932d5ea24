#pragma once

#include <QStyledItemDelegate>

#include <memory>

class QAbstractButton;
class QAbstractItemView;

// Edits the cells of EQ and filter tables as the roles of AbstractTreeTableModel ask: value lists,
// scalars with range, resolution and unit, and check or remove buttons that live in the cell.
class EqTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The view also becomes the delegate's parent.
    explicit EqTableDelegate(QAbstractItemView *view);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The widget of a "button" cell: a remove button or a check box.
    virtual std::unique_ptr<QAbstractButton> createButtonForIndex(const QModelIndex &index) const;

public slots:
    // Commits the sending editor or button at once; marks it "justclicked" so that only real clicks
    // change the model.
    void forceCommit();

protected:
    QAbstractItemView *view() const { return m_view; }

private:
    QAbstractItemView *m_view;
};
