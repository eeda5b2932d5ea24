#pragma once

#include <QScrollArea>

// A scroll area that scrolls only up and down: it is never narrower than its widget needs, so that the
// layouts around it make the room rather than cutting the widget's right side off.
class VerticalScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit VerticalScrollArea(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
