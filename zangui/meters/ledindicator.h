#pragma once

#include <QBrush>
#include <QColor>
#include <QSize>
#include <QWidget>

class QPropertyAnimation;

namespace ZanGui {

// A round or square lamp showing a brush, or swinging back and forth between two colours.
class LedIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit LedIndicator(QWidget *parent = nullptr);

    // The LED's size in design pixels, grown with the scale factor.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    QColor color() const { return m_brush.color(); }
    void setColor(const QColor &colour);
    // Stops a running blink.
    void setBrush(const QBrush &brush);
    // One full cycle from `from` to `to` and back takes periodMs.
    void setBlinkingColor(const QColor &from, const QColor &to, int periodMs);
    void setLedSize(const QSize &size);
    void setRectangular(bool rectangular);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_size{24, 24};
    QBrush m_brush;
    bool m_rectangular = false;
    QPropertyAnimation *m_animation;
};

} // namespace ZanGui
