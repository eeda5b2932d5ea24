/*
 * Joins a level bar and a Qwt scale so that the scale's end ticks meet the ends of the bar. Most
 * setters hand their value straight to one of the two children, while setRange feeds both. Changes
 * of orientation, tightness or spacing rebuild the box layout through updateBasicLayout. The exact
 * alignment waits for showEvent, when the children have their geometry.
 */
#include "zangui/panel/scalelevelmeter.h"

#include "zangui/scaling/scaler.h"

#include <QBoxLayout>
#include <QMouseEvent>

#include <algorithm>

#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

namespace ZanGui {

// Both children exist and the members have their header defaults before the body runs, so
// updateBasicLayout can already use them.
ScaleLevelMeter::ScaleLevelMeter(QWidget *parent)
    : QWidget(parent), m_scale(new QwtScaleWidget(this)), m_bar(new LevelMeter(this))
{
    m_scale->setMargin(0);
    updateBasicLayout();
}

void ScaleLevelMeter::setLevel(double value)
{
    m_bar->setLevel(value);
}

double ScaleLevelMeter::level() const
{
    return m_bar->level();
}

void ScaleLevelMeter::setColorScheme(const QColor &low, const QColor &mid, const QColor &high, double midPosition)
{
    m_bar->setColorScheme(low, mid, high, midPosition);
}

void ScaleLevelMeter::reset()
{
    m_bar->reset();
    m_bar->repaint();
}

void ScaleLevelMeter::setInverted(bool inverted)
{
    m_bar->setInverted(inverted);
}

void ScaleLevelMeter::setPeakHold(LevelMeter::PeakHoldMode mode)
{
    m_bar->setPeakHold(mode);
}

void ScaleLevelMeter::setBarWidth(int pixels)
{
    m_bar->setWidth(pixels);
}

void ScaleLevelMeter::setCornerRadius(double radius)
{
    m_bar->setCornerRadius(radius);
}

void ScaleLevelMeter::setLeftSideUnrounded(bool unrounded)
{
    m_bar->setLeftSideUnrounded(unrounded);
}

double ScaleLevelMeter::emptyLevel() const
{
    return m_bar->emptyLevel();
}

double ScaleLevelMeter::fullLevel() const
{
    return m_bar->fullLevel();
}

void ScaleLevelMeter::setTitle(const QString &title)
{
    m_scale->setTitle(title);
}

void ScaleLevelMeter::setScaleDraw(QwtScaleDraw *draw)
{
    m_scale->setScaleDraw(draw); // takes over the old draw's division and alignment
}

void ScaleLevelMeter::setScaleDiv(const QwtScaleDiv &div)
{
    m_scale->setScaleDiv(div);
}

// Replaces a division given earlier through setScaleDiv, so custom ticks have to be set after the
// range.
void ScaleLevelMeter::setRange(double lo, double hi, int steps)
{
    m_bar->setRange(lo, hi);
    setScaleRange(lo, hi, steps);
}

void ScaleLevelMeter::setScaleRange(double lo, double hi, int steps)
{
    // The engine works to base 10 and picks a round step: -60..0 with at most 7 steps gives ticks
    // every 10. lo and hi stay the ends of the scale.
    m_scale->setScaleDiv(QwtLinearScaleEngine(10).divideScale(lo, hi, steps, 5));
}

void ScaleLevelMeter::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    updateBasicLayout();
}

void ScaleLevelMeter::setTightLayout(bool tight)
{
    m_tight = tight;
    updateBasicLayout();
}

void ScaleLevelMeter::setSpacing(int pixels)
{
    m_spacing = pixels;
    m_tight = true;
    updateBasicLayout();
}

void ScaleLevelMeter::updateBasicLayout()
{
    m_bar->setOrientation(m_orientation);
    // A widget holds one layout at a time, so the old one must go before a new one can be
    // installed. Scale and bar survive, as they are children of the meter and not of the layout.
    delete layout();
    const Scaler scaler(this);
    QBoxLayout *box = nullptr;
    if (m_orientation == Qt::Vertical) {
        box = new QHBoxLayout(this);
        m_scale->setAlignment(QwtScaleDraw::LeftScale);
    } else {
        box = new QVBoxLayout(this);
        m_scale->setAlignment(QwtScaleDraw::TopScale);
    }
    // The margins depend on the scale's label extents, so they are asked for after its alignment
    // is set.
    m_bar->setContentsMargins(barMargins());
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(scaler.px(m_spacing));
    if (m_tight)
        box->addStretch();
    box->addWidget(m_scale);
    box->addWidget(m_bar);
    // Scale and bar are both fixed across the bar; without a stretch after them the layout would
    // spread a larger slot's free room between them and part the scale from its bar.
    box->addStretch();
}

QMargins ScaleLevelMeter::barMargins() const
{
    const Scaler scaler(this);
    // The scale needs room beyond its end ticks for half of each end label; the bar keeps at least as
    // much at its ends, or the scale would move its end ticks inwards, away from the bar's ends.
    int startLabel = 0;
    int endLabel = 0;
    m_scale->getBorderDistHint(startLabel, endLabel);
    // If the label needs 11 pixels and the design margin comes to 8, the bar starts 11 pixels in;
    // a label needing 5 leaves it at 8.
    if (m_orientation == Qt::Vertical)
        return QMargins(0, std::max(scaler.px(8), startLabel), 0, std::max(scaler.px(6), endLabel));
    return QMargins(std::max(scaler.px(8), startLabel), 0, std::max(scaler.px(15), endLabel), 0);
}

void ScaleLevelMeter::adjustScaleBorders()
{
    // Taken anew, because range, draw or font may have changed the end labels since the layout was
    // built.
    m_bar->setContentsMargins(barMargins());
    // Each rectangle is relative to its own widget; moved by the widget's position, both are in
    // the meter's coordinates and can be compared.
    const QRect bar = m_bar->contentsRect().translated(m_bar->pos());
    const QRect scale = m_scale->contentsRect().translated(m_scale->pos());
    if (m_orientation == Qt::Vertical) {
        const int inverted = m_bar->isInverted() ? 1 : 0;
        // With scale rows 0 to 149 and bar rows 8 to 143 the distances are 8 and 7, or 9 and 8
        // when the bar is inverted.
        m_scale->setBorderDist(bar.top() - scale.top() + inverted, scale.bottom() - bar.bottom() + 1 + inverted);
    } else {
        m_scale->setBorderDist(bar.left() - scale.left(), scale.right() - bar.right());
    }
}

void ScaleLevelMeter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    adjustScaleBorders();
}

void ScaleLevelMeter::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag, so that release emits no
    // click.
    m_leftPressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void ScaleLevelMeter::mouseReleaseEvent(QMouseEvent *event)
{
    // The flag is written after the signal, so a slot must not delete the meter directly;
    // deleteLater is fine.
    if (event->button() == Qt::LeftButton && m_leftPressed)
        emit clicked();
    m_leftPressed = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace ZanGui
