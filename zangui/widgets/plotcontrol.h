#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

class QTimer;

namespace ZanGui {

// A half-transparent control panel in a corner of a plot; opaque while the mouse is over it. The panel
// and its parts are drawn once into a picture, which every paint lays translucently over the canvas:
// the canvas repaints under it at every map and move, the parts only when their look changes. An event
// that changes a part's look (the mouse, focus, a new size or style) draws the picture anew at the next
// paint; a part that repaints for another reason (a value set from outside) is drawn anew a moment later,
// and shown only when it looks different.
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
    // The look of a part changed without an event that tells (a value set from outside): drawn anew at
    // the next paint, which is asked for.
    void refreshLook();

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The least y at which a control at x = left stays clear of the top-left controls beside it.
    int freeTop(int left) const;
    void setOpacity(double opacity);
    // Sees the events and paints of the part and of its parts.
    void watchPart(QObject *part);
    bool isPart(const QObject *object) const;
    QImage drawnLook();
    // A part repainted over the picture as it is: drawn anew in a moment, shown if it changed.
    void recheckLook();

    double m_opacity;
    Position m_position;
    QImage m_look;
    bool m_lookStale = true;
    // The picture is being drawn: the paints are the parts' own, into it.
    bool m_drawingLook = false;
    // The picture was drawn in this turn of the event loop: the parts' paints that follow are in it.
    bool m_drawnThisTurn = false;
    // The panel fills its background: into the picture, translucent like the rest.
    bool m_fillsBackground = false;
    QTimer *m_recheck;
    QElapsedTimer m_sinceDrawn;
};

} // namespace ZanGui
