#pragma once

#include <QStyledItemDelegate>

#include <memory>
#include <optional>

class QAbstractButton;
class QDoubleSpinBox;
class QAbstractItemView;

namespace ZanGui {

// Edits the cells of EQ and filter tables as the roles of AbstractTreeTableModel ask: value lists,
// scalars with range, resolution and unit, and check or remove buttons that live in the cell.
class EqTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The view also becomes the delegate's parent.
    explicit EqTableDelegate(QAbstractItemView *view);
    ~EqTableDelegate() override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A scalar cell is as wide as its editor needs to show the cell's text whole.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The widget of a "button" cell: a remove button or a check box.
    virtual std::unique_ptr<QAbstractButton> createButtonForIndex(const QModelIndex &index) const;

public slots:
    // Commits the sending editor or button at once; marks it "justclicked" so that only real clicks
    // change the model.
    void forceCommit();

protected:
    // The property of a cell widget that names the EQ of its row.
    static constexpr const char *EqIdProperty = "eqId";

    QAbstractItemView *view() const { return m_view; }

    // The EQ of the cell's row.
    static int eqIdOf(const QModelIndex &index);
    // The EQ a cell widget names when the mouse enters it; nothing for other events and widgets.
    static std::optional<int> enteredEqId(const QObject *watched, const QEvent *event);

    // The editor of the EQ tables' value cells: frequencies in a frequency box, unitless scalars
    // (qualities) in a box whose step follows the value, the rest as createEditor() makes them. Every
    // such box writes its value once editing settles.
    QWidget *createValueEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const;

private:
    QAbstractItemView *m_view;
    // Never shown: a scalar editor as createEditor() makes it, to measure its text and frame.
    mutable std::unique_ptr<QDoubleSpinBox> m_measuredEditor;
};

} // namespace ZanGui
