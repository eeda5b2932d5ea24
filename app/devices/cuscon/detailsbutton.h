#pragma once

#include "zangui/widgets/plotcontrol.h"

class QPushButton;

// A small "Details" toggle kept in the bottom-right corner of its parent.
class DetailsButton : public ZanGui::PlotControl
{
    Q_OBJECT

public:
    explicit DetailsButton(QWidget *parent = nullptr);

    bool isChecked() const;
    QPushButton *button() const { return m_button; }

signals:
    void toggled(bool checked);

private:
    QPushButton *m_button;
};
