/*
 * Draws a slider as usual, then paints a second value on top as a strip across the groove, placed
 * by asking the style where the handle would stand at that value. The extra fancy mode adds an
 * arrow left of the groove and a sum sign right of it. The setters only store and ask for a
 * repaint; positions are worked out afresh in each paint.
 */
#include "zangui/widgets/fancyslider.h"

#include "zangui/scaling/widgethelpers.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QStyleOptionSlider>

namespace ZanGui {

FancySlider::FancySlider(QWidget *parent) : QSlider(parent) {}

void FancySlider::setMarkerValue(std::optional<int> value)
{
    // Equal values, two empty ones included, cause no repaint.
    if (value == m_markerValue)
        return;
    m_markerValue = value;
    update();
}

void FancySlider::setExtraFancy(bool on)
{
    m_extraFancy = on;
    update();
}

QRect FancySlider::subControlRect(QStyle::SubControl control, int position) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Both fields are overridden, so the style works out the geometry for the given position; the
    // slider itself does not move.
    option.sliderPosition = position;
    option.sliderValue = position;
    return style()->subControlRect(QStyle::CC_Slider, &option, control, this);
}

int FancySlider::rightPadding() const
{
    // QRect::right() is the last column inside, hence the 1: at width 100 with the groove ending
    // at column 89, 10 columns are free.
    return width() - 1 - subControlRect(QStyle::SC_SliderGroove, sliderPosition()).right();
}

void FancySlider::changeEvent(QEvent *event)
{
    QSlider::changeEvent(event);
    // Sheets ignore "qproperty-" under ":disabled", so the disabled marker colour comes from an
    // [enabled="false"] rule, and only a re-polish evaluates that again.
    if (event->type() == QEvent::EnabledChange)
        forceStyleUpdate(this);
}

void FancySlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    if (!m_markerValue)
        return;

    const QRect groove = subControlRect(QStyle::SC_SliderGroove, sliderPosition());
    const QRect handle = subControlRect(QStyle::SC_SliderHandle, sliderPosition());
    const QRect markerHandle = subControlRect(QStyle::SC_SliderHandle, *m_markerValue);
    const QPoint centre = markerHandle.center();

    QRect strip = groove;
    if (orientation() == Qt::Horizontal) {
        // A centre at x = 50 and a width of 5 cover columns 48 to 52. setLeft moves only the left
        // edge, so the width has to be set after it.
        strip.setLeft(centre.x() - m_markerWidth / 2);
        strip.setWidth(m_markerWidth);
    } else {
        strip.setTop(centre.y() - m_markerWidth / 2);
        strip.setHeight(m_markerWidth);
    }

    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    // The handle is cut out of the strip, so the marker seems to lie beneath it though it is
    // painted later.
    painter.setClipRegion(QRegion(strip).subtracted(QRegion(handle)));
    painter.fillRect(strip, m_markerColor);
    painter.setClipping(false);

    if (!m_extraFancy)
        return;
    const int c = centre.y();
    // With the default sizes and a groove starting at x = 20, the arrow's upright edge is at 18
    // and its tip at 14.
    const int base = groove.left() - m_arrowPad;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(m_markerColor);
    painter.drawPolygon(QPolygon({QPoint(base - m_arrowWidth, c), QPoint(base, c - m_arrowHeight / 2),
                                  QPoint(base, c + m_arrowHeight / 2)}));
    painter.setPen(m_markerColor);
    // drawText takes the baseline, so half a capital's height below the centre puts the sign's
    // middle level with the marker.
    painter.drawText(QPoint(groove.right() + m_textPad, c + QFontMetrics(font()).capHeight() / 2),
                     QString(QChar(0x03A3)));
}

} // namespace ZanGui
