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
    // The rows of the canvas's contents a visible top control covers, its margin below it included; a
    // fit of the plot keeps what it shows below them. 0 for a hidden or bottom control.
    int coveredTopRowsPx() const;

protected:
    // Called whenever the canvas is shown or resized, with the width in px the control may take there
    // (the canvas less the control's margin on both sides); a control whose parts can go in fewer or
    // more rows lays them out for it. By default nothing.
    virtual void fitCanvas(int roomPx);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The least y at which a control at x = left stays clear of the top-left controls beside it.
    int freeTop(int left) const;

    QGraphicsOpacityEffect *m_opacity;
    Position m_position;
};

} // namespace ZanGui
