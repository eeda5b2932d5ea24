#pragma once

#include <QStyledItemDelegate>

class QValidator;

namespace ZanGui {

// Edits text cells with a line edit that carries the given validator and shows its state by style.
class ValidatingDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The validator is not owned and must outlive the editors.
    ValidatingDelegate(QValidator *validator, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    QValidator *m_validator;
};

} // namespace ZanGui
