#include "zangui/panel/scalelevelmeter.h"

#include <QBoxLayout>
#include <QMouseEvent>

#include <qwt_scale_draw.h>
#include <qwt_scale_engine.h>
#include <qwt_scale_widget.h>

namespace ZanGui {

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

void ScaleLevelMeter::setRange(double lo, double hi, int steps)
{
    m_bar->setRange(lo, hi);
    setScaleRange(lo, hi, steps);
}

void ScaleLevelMeter::setScaleRange(double lo, double hi, int steps)
{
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
    delete layout();
    QBoxLayout *box = nullptr;
    if (m_orientation == Qt::Vertical) {
        box = new QHBoxLayout(this);
        m_scale->setAlignment(QwtScaleDraw::LeftScale);
        m_bar->setContentsMargins(0, 8, 0, 6);
    } else {
        box = new QVBoxLayout(this);
        m_scale->setAlignment(QwtScaleDraw::TopScale);
        m_bar->setContentsMargins(8, 0, 15, 0);
    }
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(m_spacing);
    if (m_tight)
        box->addStretch();
    box->addWidget(m_scale);
    box->addWidget(m_bar);
    if (m_tight)
        box->addStretch();
}

void ScaleLevelMeter::adjustScaleBorders()
{
    const QRect bar = m_bar->contentsRect().translated(m_bar->pos());
    const QRect scale = m_scale->contentsRect().translated(m_scale->pos());
    if (m_orientation == Qt::Vertical) {
        const int inverted = m_bar->isInverted() ? 1 : 0;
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
    m_leftPressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void ScaleLevelMeter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_leftPressed)
        emit clicked();
    m_leftPressed = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace ZanGui
