#pragma once

#include <QLineEdit>

namespace ZanGui {

// Reports Escape and leaving with input the validator rejects as a cancelled edit.
class LineEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void editingCancelled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace ZanGui
