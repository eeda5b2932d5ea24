/*
 * Paints a lamp from a single brush and blinks it by animating the color property, whose writer
 * setColor() recolours that brush and asks for a repaint. One animation run covers one direction
 * only. When it finishes, the two end colours are swapped and it starts again, so a blink goes on
 * until setBrush() or a new setBlinkingColor() stops it.
 */
#include "zangui/meters/ledindicator.h"

#include "zangui/scaling/scaler.h"

#include <QPainter>
#include <QPropertyAnimation>

namespace ZanGui {

LedIndicator::LedIndicator(QWidget *parent)
    : QWidget(parent), m_animation(new QPropertyAnimation(this, "color", this))
{
    m_animation->setEasingCurve(QEasingCurve::InOutCirc);
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        const QVariant start = m_animation->startValue();
        m_animation->setStartValue(m_animation->endValue());
        m_animation->setEndValue(start);
        m_animation->start();
    });
}

QSize LedIndicator::sizeHint() const
{
    return Scaler(this).size(m_size);
}

// The running animation writes through here too, so a colour set by hand during a blink lasts only
// until the next animation step.
void LedIndicator::setColor(const QColor &colour)
{
    // A lamp that never had a brush has none to colour: it would stay dark whatever the colour.
    if (m_brush.style() == Qt::NoBrush)
        m_brush.setStyle(Qt::SolidPattern);
    m_brush.setColor(colour);
    update();
}

void LedIndicator::setBrush(const QBrush &brush)
{
    m_animation->stop();
    m_brush = brush;
    update();
}

void LedIndicator::setBlinkingColor(const QColor &from, const QColor &to, int periodMs)
{
    // start() does nothing on a running animation; only a stopped one begins again at `from`.
    m_animation->stop();
    m_brush = QBrush(from);
    // One run is half a cycle: 1000 ms gives 500 ms out and 500 ms back.
    m_animation->setDuration(periodMs / 2);
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->start();
    update();
}

void LedIndicator::setLedSize(const QSize &size)
{
    m_size = size;
    updateGeometry();
    update();
}

void LedIndicator::setRectangular(bool rectangular)
{
    m_rectangular = rectangular;
    update();
}

void LedIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_brush);
    if (m_rectangular) {
        painter.drawRect(contentsRect());
        return;
    }
    // The round lamp keeps its scaled size, centred, however large the widget grows.
    QRect ellipse(QPoint(), sizeHint());
    ellipse.moveCenter(rect().center());
    painter.drawEllipse(ellipse);
}

} // namespace ZanGui
