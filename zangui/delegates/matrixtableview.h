#pragma once

#include <QTableView>

namespace ZanGui {

// A table that tells its window when it gains or loses the keyboard focus.
class MatrixTableView : public QTableView
{
    Q_OBJECT

public:
    explicit MatrixTableView(QWidget *parent = nullptr);

signals:
    void focused();
    void unfocused();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace ZanGui
