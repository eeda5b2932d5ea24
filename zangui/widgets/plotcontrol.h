#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;

namespace ZanGui {

// A half-transparent control panel in a corner of a plot; opaque while the mouse is over it.
class PlotControl : public QWidget
{
    Q_OBJECT
public:
    enum Position { TopLeft = 0, TopRight = 1, BottomRight = 2 };

    PlotControl(Position position, QWidget *parent = nullptr);
    explicit PlotControl(QWidget *parent = nullptr);

    Position position() const { return m_position; }
    double opacity() const;
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QGraphicsOpacityEffect *m_opacity;
    Position m_position;
};

} // namespace ZanGui
