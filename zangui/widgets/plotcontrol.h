#pragma once

#include <QWidget>

#include <memory>

namespace ZanGui {

// A half-transparent control panel in a corner of a plot; opaque while the mouse is over it.
//
// The panel and its parts are drawn into a picture that each paint lays over the canvas at the panel's
// opacity: the canvas repaints under the panel at every map and move, the parts' picture is drawn anew
// only when their look may have changed. An event that changes a part's look (the mouse, the keyboard,
// focus, a new size, style or text) draws it anew at the next paint; a part that repaints by itself (a
// value set from outside, a blinking cursor) is drawn anew a moment later, and shown when it differs. A
// grab of a single part draws the part as it is.
class PlotControl : public QWidget
{
    Q_OBJECT
public:
    enum Position { TopLeft = 0, TopRight = 1, BottomRight = 2 };

    PlotControl(Position position, QWidget *parent = nullptr);
    explicit PlotControl(QWidget *parent = nullptr);
    ~PlotControl() override;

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
    // The panel under its parts, drawn into the picture (translucent like the parts): by default the
    // background the panel fills, if it fills one. A control with a panel of its own draws it here.
    virtual void paintPanel(QPainter &painter);
    // A part's look changed without an event that tells (a value set from outside): the picture is drawn
    // anew at the next paint, which is asked for.
    void refreshLook();

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Lays the picture over the canvas; the panel's own look goes into paintPanel.
    void paintEvent(QPaintEvent *event) final;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Look;

    // The least y at which a control at x = left stays clear of the top-left controls beside it.
    int freeTop(int left) const;
    void setOpacity(double opacity);
    // Sees the events and paints of the part and of its parts.
    void watchPart(QObject *part);
    bool isPart(const QObject *object) const;
    // Whether the part's paint now is one of the panel's own drawing (on screen or into a grab of the
    // canvas) and so already in the picture, not a grab of the part alone.
    bool inPanelsDrawing(QWidget *part) const;
    // From the panel's own paint, or apart from any paint (which draws the panel and its parts at once).
    enum LookDrawing { FromOwnPaint, Apart };
    void drawLook(LookDrawing drawing);
    // A part repainted by itself over the picture: drawn anew in a moment, shown if it changed.
    void recheckLook();

    std::unique_ptr<Look> m_look;
    Position m_position;
};

} // namespace ZanGui
