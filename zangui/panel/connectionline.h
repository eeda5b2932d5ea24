#pragma once

#include <QWidget>

namespace ZanGui {

// A line across the middle of the widget with one rounded bend up to the top edge, joining two
// panel elements; the bend is at the left (BendLeft, the default) or at the right.
class ConnectionLine : public QWidget
{
    Q_OBJECT

public:
    enum Direction : int { BendLeft = 0, BendRight = 1 };
    Q_ENUM(Direction)

    explicit ConnectionLine(QWidget *parent = nullptr);

    void setDirection(Direction direction);
    Direction direction() const { return m_direction; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Direction m_direction = BendLeft;
};

} // namespace ZanGui
