#pragma once

#include <QWidget>

class QPushButton;

// A compact pair of flat minus and plus buttons that report their clicks.
class PlusMinusWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PlusMinusWidget(QWidget *parent = nullptr);

    void setPlusEnabled(bool enabled);
    void setMinusEnabled(bool enabled);

signals:
    void plusClicked();
    void minusClicked();

private:
    QPushButton *m_minusButton;
    QPushButton *m_plusButton;
};
